// The default source of disk health: the counters that Windows' storage management keeps. The sampling thread hands
// the slow read to a worker every 30 seconds, and republishes the last result in between.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "providers/windows/hardware/storage/reliability_counters.h"
#include "providers/windows/hardware/telemetry_worker.h"

namespace zorv::providers {

class WindowsStorageReliabilityTelemetryState {
 public:
  using Reader = std::function<ReliabilityRead(const ReliabilityJob&)>;

  explicit WindowsStorageReliabilityTelemetryState(Reader read = ReadStorageReliabilityCounters);
  ~WindowsStorageReliabilityTelemetryState();

  // Reads only the snapshot's devices, and never waits.
  core::HardwareTelemetryExtras Collect(const core::SystemSnapshot& snapshot, const core::SampleRequest& request,
                                        std::int64_t now_ns);
  void Reset();

 private:
  void TakeFinishedRead();
  void SubmitRead(const core::SystemSnapshot& snapshot, const core::SampleRequest& request, std::int64_t now_ns);

  Reader read_;
  detail::TelemetryWorker<ReliabilityRead> worker_;
  std::stop_source cancel_;
  core::HardwareTelemetryExtras held_;
  std::optional<std::int64_t> submitted_ns_;
  bool last_read_incomplete_ = false;
};

}  // namespace zorv::providers
