// The result of the direct storage probe that the user asked for. It is shown beside the routine reliability counters,
// stale after its own pass, until it is five minutes old or the set of volumes changes. Sampling thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>

#include "core/model/device_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::providers {

// A probed disk that the counters know under another id, by its disk number, joins that device.
core::HardwareTelemetryExtras MergeManualProbeExtras(core::HardwareTelemetryExtras reliability,
                                                     core::HardwareTelemetryExtras probe);

class HeldStorageProbe {
 public:
  void Hold(core::HardwareTelemetryExtras extras, std::span<const core::DeviceSnapshot> devices, std::int64_t now_ns);
  // For each later pass.
  void AgeManualProbeResult(std::span<const core::DeviceSnapshot> devices, std::int64_t now_ns);
  void Reset() { *this = {}; }

  // Empty while nothing is held.
  const core::HardwareTelemetryExtras& Extras() const { return extras_; }

 private:
  core::HardwareTelemetryExtras extras_;
  std::set<core::SeriesKey> signatures_;
  std::optional<std::int64_t> probed_ns_;
};

}  // namespace zorv::providers
