#include "platform/pdh_query.h"

#include <windows.h>

#include <pdh.h>
#include <pdhmsg.h>

#include <cmath>
#include <span>

#include "platform/grow_buffer.h"

namespace zorv::platform {
namespace {

constexpr GrowLimits kInstanceLimits{.initial = 0, .maximum = 64 << 20, .attempts = 4};

std::optional<double> TrustedValue(const PDH_FMT_COUNTERVALUE& value) {
  if (value.CStatus != PDH_CSTATUS_VALID_DATA && value.CStatus != PDH_CSTATUS_NEW_DATA) return std::nullopt;
  if (!std::isfinite(value.doubleValue)) return std::nullopt;
  return value.doubleValue;
}

}  // namespace

void PdhQuery::Closer::operator()(void* query) const { PdhCloseQuery(query); }

std::optional<PdhQuery::Counter> PdhQuery::Add(const wchar_t* path) {
  const bool first = !IsOpen();
  if (first) {
    PDH_HQUERY query = nullptr;
    if (PdhOpenQueryW(nullptr, 0, &query) != ERROR_SUCCESS) return std::nullopt;
    query_.reset(query);
  }
  PDH_HCOUNTER counter = nullptr;
  if (PdhAddEnglishCounterW(query_.get(), path, 0, &counter) == ERROR_SUCCESS) return Counter(counter);
  if (first) Close();
  return std::nullopt;
}

PdhStatus PdhQuery::Collect() { return IsOpen() ? PdhCollectQueryData(query_.get()) : PDH_INVALID_HANDLE; }

std::optional<double> PdhQuery::ReadValue(Counter counter) const {
  PDH_FMT_COUNTERVALUE value{};
  if (PdhGetFormattedCounterValue(counter.handle_, PDH_FMT_DOUBLE | PDH_FMT_NOCAP100, nullptr, &value) != 0) return {};
  return TrustedValue(value);
}

PdhInstances PdhQuery::ReadInstances(Counter counter) {
  using Item = PDH_FMT_COUNTERVALUE_ITEM_W;
  PdhInstances result;
  DWORD count = 0;
  GrowAndRetry(buffer_, kInstanceLimits, [&](std::vector<std::byte>& buffer) -> NeededSize {
    // The size that comes back can be trusted only when none was offered.
    DWORD size = 0;
    result.status = PdhGetFormattedCounterArrayW(counter.handle_, PDH_FMT_DOUBLE, &size, &count, nullptr);
    result.sized = result.status == PDH_MORE_DATA && size != 0;
    if (!result.sized) return std::nullopt;
    if (size > buffer.size()) return size;
    result.status = PdhGetFormattedCounterArrayW(counter.handle_, PDH_FMT_DOUBLE, &size, &count,
                                                 reinterpret_cast<Item*>(buffer.data()));
    return std::nullopt;
  });
  if (result.status != ERROR_SUCCESS || count == 0) return result;
  if (!result.sized || count > buffer_.size() / sizeof(Item)) {
    result.status = PDH_INVALID_DATA;
    return result;
  }

  result.items.reserve(count);
  for (const Item& item : std::span(reinterpret_cast<const Item*>(buffer_.data()), count)) {
    result.items.push_back({item.szName ? item.szName : L"", TrustedValue(item.FmtValue)});
  }
  return result;
}

}  // namespace zorv::platform
