// Makes a pass's telemetry frame from the snapshot's own readings and the providers' extras, and carries the
// statistics and the catalogue generation from frame to frame. Runs on the sampling thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "core/model/system_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::core {

struct MetricStatistics {
  double minimum = 0, maximum = 0, mean = 0;
  std::uint64_t count = 0;
  std::uint64_t lastSequence = 0;  // so that a value carried over several passes counts once
};

// Lives as long as the platform services; a sampling discontinuity does not clear it.
struct FrameBuilderState {
  std::mutex mutex;
  std::map<MetricKey, MetricStatistics> statistics;
  std::shared_ptr<const HardwareTelemetryFrame> previousFrame;
};

// The snapshot has its envelope, system readings, logical processors and devices. Move the extras in to save a copy.
std::shared_ptr<const HardwareTelemetryFrame> BuildHardwareTelemetryFrame(FrameBuilderState& state,
                                                                          const SystemSnapshot& snapshot,
                                                                          HardwareTelemetryExtras extras);

}  // namespace zorv::core
