// An energy channel's name is all that tells what it measures. Only a name that says so outright counts as the whole
// system or the CPU package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::providers {

enum class EmiChannelClass { kWholeSystem = 0, kCpuPackage = 1, kOther = 2 };

// "RAPL_Package0_PKG" or "RAPL_Package0_Core3_CORE", taken apart.
struct RaplRailName {
  std::uint32_t package = 0;
  std::optional<std::uint32_t> core;
  std::string domain;  // in lower case
};

std::optional<RaplRailName> ParseRaplRailName(std::string_view name);
EmiChannelClass ClassifyEmiChannel(std::string_view name);

// The name, with " power" added unless it already ends in such a word.
std::string EmiDomainCaption(const std::string& name);

}  // namespace zorv::providers
