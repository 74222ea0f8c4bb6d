// What the registry's values and the system log's records say about this Windows and its last shutdown. Includes no
// Windows header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/byte_reader.h"

namespace zorv::providers {

inline constexpr std::string_view kBugcheckShutdown = "Kernel bugcheck";
inline constexpr std::string_view kUnexpectedShutdown = "Unexpected shutdown (power loss or system crash)";
inline constexpr std::string_view kOrderlyShutdown = "User shutdown or restart";

// The registry of Windows 11 still calls it Windows 10.
std::string CorrectProductName(std::string product_name, std::uint32_t build_number);
std::string FormatBuildText(const std::string& build, std::optional<std::uint32_t> revision);

struct FastStartupSettings {
  std::optional<std::uint32_t> hibernation, policy, local;
};

std::optional<bool> IsFastStartupOn(const FastStartupSettings& settings);

// Reads the system log from its newest record back to shortly before the boot.
class ShutdownLogScan {
 public:
  explicit ShutdownLogScan(std::uint64_t boot_unix_seconds) : boot_unix_seconds_(boot_unix_seconds) {}

  // Takes a run of EVENTLOGRECORDs. False when older records can tell nothing more.
  bool Feed(core::ByteSpan records);
  // Nothing when the log neither shows a fault nor reaches back far enough to rule one out.
  std::optional<std::string_view> Verdict() const { return verdict_; }

 private:
  std::uint64_t boot_unix_seconds_;
  std::optional<std::string_view> verdict_;
};

}  // namespace zorv::providers
