// Asks the disks themselves for their counters, temperatures and health records. Defective storage stacks have frozen
// Windows on such queries, so the pass calls this only when told to. Sampling thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::providers {

class IStorageSystem;
class PhysicalStorageProbe;

class WindowsPhysicalStorageTelemetryState {
 public:
  WindowsPhysicalStorageTelemetryState();
  explicit WindowsPhysicalStorageTelemetryState(std::unique_ptr<IStorageSystem> system);
  ~WindowsPhysicalStorageTelemetryState();

  // Reads only the snapshot's devices.
  core::HardwareTelemetryExtras Collect(const core::SystemSnapshot& snapshot, const core::SampleRequest& request,
                                        std::int64_t now_ns);
  void Reset();

 private:
  std::unique_ptr<IStorageSystem> system_;
  std::unique_ptr<PhysicalStorageProbe> probe_;
};

}  // namespace zorv::providers
