// Asks the disks themselves for their counters, temperatures and health records. Defective storage stacks have frozen
// Windows on such queries, so the pass calls this only when told to. Sampling thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "platform/disk_counters.h"
#include "providers/windows/hardware/storage/physical_disks.h"
#include "providers/windows/hardware/storage/storage_system.h"
#include "providers/windows/hardware/storage/volume_disk_merge.h"

namespace zorv::providers {

// The last result of a query that is too risky to make in every pass.
struct StorageProbeCache {
  core::HardwareTelemetryExtras metrics;
  std::optional<std::int64_t> attemptedNs;
};

struct StorageDiskProbeState {
  platform::DiskPerformanceCounters counters;  // the base of the next rates, when valid
  std::int64_t countersNs = 0;
  StorageProbeCache temperatures, health;
};

class WindowsPhysicalStorageTelemetryState {
 public:
  explicit WindowsPhysicalStorageTelemetryState(StorageSystem system = WindowsStorageSystem())
      : system_(std::move(system)) {}

  // Reads only the snapshot's devices.
  core::HardwareTelemetryExtras Collect(const core::SystemSnapshot& snapshot, const core::SampleRequest& request,
                                        std::int64_t now_ns);
  void Reset();

 private:
  void RefreshDisks(std::int64_t now_ns);
  core::HardwareTelemetryExtras ProbeDisk(const PhysicalStorageDisk& disk, const core::SampleRequest& request,
                                          std::int64_t now_ns);

  StorageSystem system_;
  std::optional<std::int64_t> enumerated_ns_;
  std::vector<PhysicalStorageDisk> disks_;
  VolumeDiskMap volume_map_;
  std::map<std::string, StorageDiskProbeState> probe_states_;  // by disk id
};

}  // namespace zorv::providers
