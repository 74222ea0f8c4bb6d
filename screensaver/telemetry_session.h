// Samples the machine once a second on a thread of its own, for a drawing thread that never waits for it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "core/sampling/platform_services.h"
#include "core/sampling/sampling_engine.h"
#include "screensaver/metrics.h"

namespace zorv::host::screensaver {

class TelemetrySession {
 public:
  explicit TelemetrySession(std::unique_ptr<providers::PlatformServices> platform);

  // Unknown when sampling has stalled: the picture must not go on showing an old load.
  ScreenSaverMetrics CurrentMetrics(std::int64_t now_ns);

 private:
  struct Sample {
    ScreenSaverMetrics metrics = kUnknownMetrics;
    std::int64_t timeNs = 0;
  };

  void OnTelemetrySnapshot(const core::SystemSnapshot& snapshot);

  std::mutex mutex_;
  Sample latest_;
  Sample drawn_;  // the drawing thread's copy
  std::unique_ptr<providers::PlatformServices> platform_;
  core::SamplingEngine engine_;  // last, so that its thread ends before the rest goes
};

}  // namespace zorv::host::screensaver
