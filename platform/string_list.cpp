#include "platform/string_list.h"

#include <algorithm>
#include <string_view>

namespace zorv::platform {
namespace {

constexpr std::uint64_t kMaximumLength = 4096;
constexpr int kAttempts = 4;
// Not NUL, so that a terminator which the source never wrote is noticed.
constexpr wchar_t kUnwritten = 0xFFFF;

StringListResult Split(std::wstring_view buffer, std::size_t length) {
  if (buffer[length - 1] != L'\0' || buffer[length] != L'\0') return {StringListStatus::kMalformed};
  StringListResult result{StringListStatus::kOk};
  for (std::wstring_view rest = buffer.substr(0, length); !rest.empty();) {
    const std::size_t end = rest.find(L'\0');
    if (end == 0) return {StringListStatus::kMalformed};
    result.strings.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  return result;
}

}  // namespace

StringListResult ReadDoubleNulStringList(const StringListSource& source, const std::stop_token& stop) {
  if (stop.stop_requested()) return {StringListStatus::kCancelled};
  std::uint64_t size = source({});
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (stop.stop_requested()) return {StringListStatus::kCancelled};
    if (size == 0 || size > kMaximumLength) break;
    std::wstring buffer(size, kUnwritten);
    const std::uint64_t length = source(buffer);
    if (stop.stop_requested()) return {StringListStatus::kCancelled};
    if (length == 0) break;
    if (length < size) return Split(buffer, length);
    size = std::max(length, size + 1);
  }
  return {StringListStatus::kFailed};
}

}  // namespace zorv::platform
