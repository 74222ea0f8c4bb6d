// Everything that one sampling pass learned about the machine. It is filled on the sampling thread and never
// changes once published, so any thread may read it without a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/model/cpu_details.h"
#include "core/model/device_snapshot.h"
#include "core/model/inventory_rows.h"
#include "core/model/process_snapshot.h"
#include "core/model/provider_status.h"
#include "core/model/reading.h"

namespace zorv::core {

struct HardwareTelemetryFrame;

// An inventory passes from snapshot to snapshot untouched until its producer delivers a new one. Never null.
template <typename Row>
using SharedList = std::shared_ptr<const std::vector<Row>>;

template <typename Row>
SharedList<Row> MakeSharedList(std::vector<Row> rows = {}) {
  return std::make_shared<const std::vector<Row>>(std::move(rows));
}

struct MemoryDetails {
  UnsignedReading committedBytes, commitLimitBytes;
  UnsignedReading memorySpeed;  // transfers per second
  UnsignedReading populatedMemorySlots, totalMemorySlots;
  TextReading memoryFormFactor, memoryType;
};

struct SystemSnapshot {
  static constexpr int kVersion = 1;

  int version = kVersion;
  std::uint64_t sequence = 0;
  std::int64_t steadyTimeNs = 0;  // the start of the pass
  std::int64_t wallTimeNs = 0;    // since 1970 UTC
  std::int64_t intervalNs = 0;    // as requested
  std::int64_t elapsedNs = 0;     // as it turned out

  int logicalProcessorCount = 0;
  std::uint64_t uptimeNs = 0;
  TextReading lastShutdownReason;
  FlagReading fastStartupEnabled;
  MetricReading cpuBusyPct, cpuKernelPct;
  std::vector<LogicalProcessorUtilization> logicalProcessors;
  CpuDetails cpu;

  MemoryDetails memory;
  UnsignedReading physicalTotalBytes, physicalInUseBytes, physicalAvailableBytes;
  MetricReading memoryPressureExtra1, memoryPressureExtra2, memoryCompression;  // Windows does not offer these
  UnsignedReading cachedBytes;
  MetricReading memoryPressureExtra3, memoryPressurePct;  // nor these
  UnsignedReading swapUsedBytes, swapTotalBytes;
  UnsignedReading pageIns, pageOuts;

  TextReading thermalState;
  FlagReading lowPowerMode;
  TextReading powerSource;
  MetricReading systemPowerW;
  MetricReading cpuPowerW, gpuPowerW, anePowerW, dramPowerW, socPackagePowerW;
  FlagReading systemPowerIsPackage;
  MetricReading batteryChargePct;
  FlagReading batteryCharging;
  UnsignedReading batteryTimeRemainingS, batteryCycleCount;
  TextReading batteryCondition;

  MetricReading networkRxBytesPerSecond, networkTxBytesPerSecond;

  // Reserved; no Windows producer fills them.
  MetricReading extraSystemReading1, extraSystemReading2, extraSystemReading3, extraSystemReading4, extraSystemReading5,
      extraSystemReading6, extraSystemReading7, extraSystemReading8, extraSystemReading9;
  TextReading extraSystemText1, extraSystemText2;

  TextReading osName, osVersion, osBuild;

  std::vector<ProcessSnapshot> processes;
  std::vector<SessionSnapshot> sessions;
  SharedList<ServiceSnapshot> services = MakeSharedList<ServiceSnapshot>();
  SharedList<StartupItemSnapshot> startupItems = MakeSharedList<StartupItemSnapshot>();
  SharedList<AppHistorySnapshot> appHistory = MakeSharedList<AppHistorySnapshot>();
  SharedList<InstalledAppSnapshot> installedApps = MakeSharedList<InstalledAppSnapshot>();
  std::vector<DeviceSnapshot> devices;
  std::shared_ptr<const HardwareTelemetryFrame> telemetry;  // may be null
  CapabilityCatalogue capabilities;
  std::vector<ProviderStatusRow> providerStatus;
  std::vector<ExitedProcessSnapshot> exitedProcesses;  // oldest first
};

using SharedSnapshot = std::shared_ptr<const SystemSnapshot>;

inline std::shared_ptr<SystemSnapshot> MakeSystemSnapshot() { return std::make_shared<SystemSnapshot>(); }

}  // namespace zorv::core
