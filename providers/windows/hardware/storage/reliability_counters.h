// One read of the health states and reliability counters that Windows' storage management keeps for each disk.
// Runs on the reliability provider's worker. Includes no Windows header.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/model/clock.h"
#include "core/model/sample_request.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "providers/windows/hardware/storage/storage_system.h"
#include "providers/windows/hardware/storage/wmi_query.h"

namespace zorv::providers {

inline constexpr std::int64_t kReliabilityPeriodNs = 30 * core::kNsPerSecond;

struct SnapshotStorageDevice {
  core::SeriesKey series;
  std::string root;  // such as "C:\"
};

// All that one read may touch. It can outlive its provider.
struct ReliabilityJob {
  std::vector<SnapshotStorageDevice> volumes;
  core::SampleRequest request;
  std::int64_t passTimeNs = 0;
  std::stop_token cancel;

  bool Stopped() const { return request.stopToken.stop_requested() || cancel.stop_requested(); }
};

struct ReliabilityRead {
  core::HardwareTelemetryExtras extras;
  bool incomplete = false;  // cut short, so what it lacks may well exist
};

ReliabilityRead QueryReliabilityCounters(const ReliabilityJob& job, const WmiConnection& wmi,
                                         const StorageSystem& system, const std::function<std::int64_t()>& now_ns);

// The same against this machine's WMI, which can take seconds.
ReliabilityRead ReadStorageReliabilityCounters(const ReliabilityJob& job);

}  // namespace zorv::providers
