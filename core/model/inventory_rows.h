// The rows of the inventories, which are read far less often than a pass runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/process_key.h"
#include "core/model/reading.h"

namespace zorv::core {

// Marks a logon time that Windows did not give: the program has numbered that sign-in itself.
inline constexpr std::uint64_t kLogonInstanceBit = std::uint64_t{1} << 63;

struct SessionSnapshot {
  std::uint32_t sessionId = 0;
  std::uint64_t logonTime = 0;  // 100 ns units since 1601, or an instance number with kLogonInstanceBit
  std::string userName;
  std::string displayName;
  std::string stateText;  // "active", "disconnected" or "other"
  std::vector<ProcessKey> members;
  MetricReading cpuPercent;
  UnsignedReading memoryBytes;

  // Reserved; no Windows producer fills them.
  IntReading sessionExtraInt;
  TextReading sessionExtraText1, sessionExtraText2, sessionExtraText3, sessionExtraText4;
  FlagReading sessionExtraFlag;
};

enum class ServiceState { kRunning = 0, kStopped = 1, kStartPending = 2, kStopPending = 3, kPaused = 4, kUnknown = 6 };

struct ServiceSnapshot {
  std::string name;  // the key name, which identifies the row
  std::string displayName;
  std::string serviceName;
  std::string registration;  // the executable with its arguments
  std::string description;
  ServiceState state = ServiceState::kUnknown;
  std::optional<ProcessKey> hostProcess;
  std::string group;  // load-order group
};

enum class StartupItemKind {
  kUserRunKey = 0,
  kMachineRunKey = 1,
  kUserFolder = 2,
  kCommonFolder = 3,
  kPackagedTask = 4,
  kNone = 9,
};

enum class StartupApproval { kEnabled = 0, kDisabled = 1, kUnknown = 2 };

// Identified by kind, location and entryId.
struct StartupItemSnapshot {
  StartupItemKind kind = StartupItemKind::kNone;
  std::string location;
  std::string entryId;
  std::string name;
  std::string entryKey;
  std::string package;
  StartupApproval approvalState = StartupApproval::kUnknown;
  std::string command;
  FlagReading startupFlag;  // reserved
};

struct AppHistorySnapshot {
  std::string appIdentity;
  std::string displayName;
  UnsignedReading foregroundCycles, backgroundCycles;
  UnsignedReading bytesSent, bytesReceived;
  UnsignedReading trackedSince, lastRecorded;  // nanoseconds since 1970 UTC
};

enum class InstalledAppSource { kRegistry = 0, kMsi = 1, kMsix = 2, kOther = 10 };
enum class InstallScope { kMachine = 0, kCurrentUser = 1, kUnknown = 2 };

// Identified by source and identityText.
struct InstalledAppSnapshot {
  InstalledAppSource source = InstalledAppSource::kOther;
  std::string identityText;
  std::string displayName;
  InstallScope scope = InstallScope::kUnknown;
  std::string installExtraText;  // reserved
  TextReading displayVersion, publisher;
  UnsignedReading installTimeNs;  // since 1970 UTC
  TextReading installDate;        // YYYY-MM-DD
  UnsignedReading estimatedSizeBytes;
  UnsignedReading installExtraReading;  // a packaged app's last recorded activity, nanoseconds since 1970 UTC
  FlagReading installExtraFlag;         // reserved
};

}  // namespace zorv::core
