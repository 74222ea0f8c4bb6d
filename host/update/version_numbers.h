// Dotted versions, such as 1.0.2. Usable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv::host {

using VersionNumbers = std::vector<std::uint64_t>;  // the most significant first

// Digits only; unlike in JSON, leading zeros are allowed.
std::optional<std::uint64_t> ParseDigits(std::string_view text);
std::optional<VersionNumbers> ParseVersion(std::string_view text);

// A missing number counts as 0, so 1.2 equals 1.2.0.
bool VersionLess(const VersionNumbers& a, const VersionNumbers& b);
bool VersionEquals(const VersionNumbers& a, const VersionNumbers& b);

VersionNumbers CurrentVersion();

}  // namespace zorv::host
