// A snapshot tells many things twice, in its rows and in its telemetry frame. Views read these copies of the rows, in
// which the frame has the last word, so that all pages agree. Usable on any thread.
#pragma once

#include <string_view>
#include <vector>

#include "core/model/system_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::host {

// Null unless the frame has a value that may be shown.
const core::MetricReading* FindTelemetryValue(const core::SystemSnapshot& snapshot, std::string_view device_id,
                                              std::string_view metric_id);
// The fallback unless that value is a whole number.
core::UnsignedReading TelemetryUnsignedReading(const core::SystemSnapshot& snapshot, std::string_view device_id,
                                               std::string_view metric_id, const core::UnsignedReading& fallback);

// The system readings that the frame also carries. For any other, the snapshot's own is the canonical one.
struct CanonicalSystemReadings {
  core::MetricReading cpuBusyPct, cpuKernelPct;
  std::vector<core::LogicalProcessorUtilization> logicalProcessors;
  core::UnsignedReading currentFrequencyHz, baseFrequencyHz, physicalCores, sockets;
  core::UnsignedReading physicalTotalBytes, physicalInUseBytes, physicalAvailableBytes, cachedBytes;
  core::MetricReading memoryPressurePct;
  core::UnsignedReading swapUsedBytes, swapTotalBytes;
  core::MetricReading networkRxBytesPerSecond, networkTxBytesPerSecond;
  core::MetricReading packagePowerW;
};

CanonicalSystemReadings CanonicalSystemReadingsOf(const core::SystemSnapshot& snapshot);
// Two of them on their own, for callers that need no more.
core::UnsignedReading CanonicalCpuFrequency(const core::SystemSnapshot& snapshot);
core::MetricReading CanonicalPackagePower(const core::SystemSnapshot& snapshot);

core::DeviceSnapshot CanonicalDeviceRow(const core::SystemSnapshot& snapshot, core::DeviceSnapshot row);
std::vector<core::DeviceSnapshot> CanonicalDeviceRows(const core::SystemSnapshot& snapshot);

core::MetricReading MemoryUsedPercentReading(const core::SystemSnapshot& snapshot, std::string_view device_id,
                                             const core::MetricReading& fallback, const core::UnsignedReading& in_use,
                                             const core::UnsignedReading& capacity);

}  // namespace zorv::host
