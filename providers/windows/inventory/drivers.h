// The drivers registered with the Service Control Manager. No part of the sampling pass: the Drivers page's worker
// calls it, and is blocked for the whole enumeration.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace zorv::providers {

enum class DriverState : std::uint8_t {
  kUnknown = 0,
  kStopped = 1,
  kStartPending = 2,
  kStopPending = 3,
  kRunning = 4,
  kContinuePending = 5,
  kPausePending = 6,
  kPaused = 7,
};

enum class DriverStartType : std::uint8_t {
  kUnknown = 0,
  kBoot = 1,
  kSystem = 2,
  kAutomatic = 3,
  kDemand = 4,
  kDisabled = 5,
};

enum class DriverKind : std::uint8_t { kOther = 0, kKernel = 1, kFileSystem = 2, kRecognizer = 3, kAdapter = 4 };

struct DriverInventoryRow {
  std::string name;  // the service name
  std::string displayName;
  std::string imagePath;
  std::string version;
  std::string company;
  DriverState state = DriverState::kUnknown;
  DriverStartType startType = DriverStartType::kUnknown;
  DriverKind kind = DriverKind::kOther;
};

enum class DriverInventoryStatus { kComplete = 0, kPartial = 1, kFailed = 2 };

struct DriverInventoryResult {
  std::vector<DriverInventoryRow> drivers;  // empty when it failed or was cancelled
  DriverInventoryStatus status = DriverInventoryStatus::kFailed;
  std::string message;
};

DriverInventoryResult ReadDriverInventory(const std::stop_token& stop);

}  // namespace zorv::providers
