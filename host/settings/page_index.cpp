/*
 * Maps pages and device kinds to the tokens that name them, and back. A page's token is the table
 * entry at its enum value; reading one lowercases the input, searches that table and then tries
 * the aliases. Device tokens come from core::MetricCategoryName and are compared exactly, so their
 * case matters.
 */
#include "host/settings/page_index.h"

#include <array>

#include "core/model/lowercase.h"
#include "host/settings/word_list.h"
#include "platform/utf.h"

namespace zorv::host {
namespace {

using core::DeviceKind;

// Indexed by PageIndex, so the order must follow the enum. A token missing at the end would leave
// an empty view, which an empty input would then match.
constexpr std::array<std::wstring_view, kPageCount> kPageTokens = {
    L"summary", L"performance", L"processes",      L"system-info",     L"app-history", L"startup",
    L"users",   L"services",    L"power-and-freq", L"flight-recorder", L"connections", L"installed-apps",
    L"drivers", L"disk-space",  L"benchmarks",     L"settings"};

constexpr Word<PageIndex> kPageAliases[] = {{"details", PageIndex::kSystemInfo},
                                            {"startup-apps", PageIndex::kStartupApps},
                                            {"power-freq", PageIndex::kPowerAndFreq},
                                            {"benchmark", PageIndex::kBenchmarks}};

// Only kinds in this list can be parsed or listed; DeviceToken itself takes others too.
constexpr DeviceKind kNamedDevices[] = {DeviceKind::kCpu,     DeviceKind::kMemory, DeviceKind::kStorage,
                                        DeviceKind::kNetwork, DeviceKind::kGpu,    DeviceKind::kNpu,
                                        DeviceKind::kEnergy,  DeviceKind::kThermal};

void AppendToList(std::wstring& list, std::wstring_view token) {
  if (!list.empty()) list += L", ";
  list += token;
}

}  // namespace

// at() throws std::out_of_range for a value outside the table, rather than reading past it.
std::wstring_view PageToken(PageIndex page) { return kPageTokens.at(static_cast<std::size_t>(page)); }

std::optional<PageIndex> ParsePageToken(std::wstring_view token) {
  const std::wstring lowered = core::LowercaseWideString(std::wstring(token));
  for (int index = 0; index < kPageCount; ++index) {
    if (kPageTokens[index] == lowered) return static_cast<PageIndex>(index);
  }
  // The aliases are narrow words, hence the conversion. They are read but never listed.
  return ValueOfWord<PageIndex>(kPageAliases, platform::ToUtf8(lowered));
}

std::wstring ListPageTokens() {
  std::wstring list;
  for (const std::wstring_view token : kPageTokens) AppendToList(list, token);
  return list;
}

std::wstring DeviceToken(DeviceKind kind) { return platform::Utf8ToWide(core::MetricCategoryName(kind)); }

std::optional<DeviceKind> ParseDeviceToken(std::wstring_view token) {
  for (const DeviceKind kind : kNamedDevices) {
    if (DeviceToken(kind) == token) return kind;
  }
  return std::nullopt;
}

std::wstring ListDeviceTokens() {
  std::wstring list;
  for (const DeviceKind kind : kNamedDevices) AppendToList(list, DeviceToken(kind));
  return list;
}

}  // namespace zorv::host
