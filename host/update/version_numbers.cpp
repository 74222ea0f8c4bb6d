/*
 * Reads dotted text into a list of numbers and compares such lists by value, so that 1.10 is above
 * 1.9.
 */
#include "host/update/version_numbers.h"

#include <algorithm>
#include <charconv>

#include "core/build_info.h"

namespace zorv::host {

std::optional<std::uint64_t> ParseDigits(std::string_view text) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Requiring the end of the text refuses "12a"; empty text and numbers beyond 64 bits come back
  // as errors.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::optional<VersionNumbers> ParseVersion(std::string_view text) {
  VersionNumbers numbers;
  for (;;) {
    const std::size_t dot = text.find('.');
    // Without a further dot this takes the whole rest. An empty part, as in "1..2" or "1.", fails
    // in ParseDigits.
    const std::optional number = ParseDigits(text.substr(0, dot));
    if (!number) return std::nullopt;
    numbers.push_back(*number);
    if (dot == std::string_view::npos) return numbers;
    text.remove_prefix(dot + 1);
  }
}

bool VersionLess(const VersionNumbers& a, const VersionNumbers& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::uint64_t left = i < a.size() ? a[i] : 0;
    const std::uint64_t right = i < b.size() ? b[i] : 0;
    if (left != right) return left < right;
  }
  return false;
}

bool VersionEquals(const VersionNumbers& a, const VersionNumbers& b) {
  // Inherits the padding with zeros from VersionLess.
  return !VersionLess(a, b) && !VersionLess(b, a);
}

VersionNumbers CurrentVersion() { return {core::kVersionMajor, core::kVersionMinor, core::kVersionPatch}; }

}  // namespace zorv::host
