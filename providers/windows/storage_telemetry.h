// Chooses where a pass gets its disk health from. Asking the disks directly has frozen defective storage stacks, so
// that happens only when the user asks for one probe, or opts in for every pass. Sampling thread only.
#pragma once

#include <utility>

#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"
#include "providers/windows/hardware/storage/physical_storage_telemetry.h"
#include "providers/windows/hardware/storage/storage_reliability_telemetry.h"
#include "providers/windows/held_storage_probe.h"

namespace zorv::providers {

bool PhysicalDiskProbesEnabled();

class StorageTelemetry {
 public:
  explicit StorageTelemetry(StorageSystem system = WindowsStorageSystem(),
                            WindowsStorageReliabilityTelemetryState::Reader read = ReadStorageReliabilityCounters)
      : physical_(std::move(system)), reliability_(std::move(read)) {}

  core::HardwareTelemetryExtras Collect(const core::SystemSnapshot& snapshot, const core::SampleRequest& request);
  // The probe that the user asked for is kept: only its age and a change of volumes end it.
  void Reset();

 private:
  WindowsPhysicalStorageTelemetryState physical_;
  WindowsStorageReliabilityTelemetryState reliability_;
  HeldStorageProbe manual_probe_;
};

}  // namespace zorv::providers
