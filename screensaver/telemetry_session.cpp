/*
 * Passes loads from the sampling engine to the drawing thread through one locked slot. The
 * engine's callback overwrites latest_, so only the newest sample counts, and CurrentMetrics
 * copies it to drawn_, which needs no lock because only the drawing thread uses it.
 */
#include "screensaver/telemetry_session.h"

#include "core/model/clock.h"

namespace zorv::host::screensaver {
namespace {

constexpr std::int64_t kStalledNs = 5 * core::kNsPerSecond;

}  // namespace

TelemetrySession::TelemetrySession(std::unique_ptr<providers::PlatformServices> platform)
    : platform_(std::move(platform)),
      engine_(
          platform_->SnapshotSource(), [this](const core::SharedSnapshot& snapshot) { OnTelemetrySnapshot(*snapshot); },
          core::UpdateSpeed::kNormal) {
  engine_.Start();
}

ScreenSaverMetrics TelemetrySession::CurrentMetrics(std::int64_t now_ns) {
  // If the lock is taken just now, the previous copy serves for one more frame.
  if (const std::unique_lock lock(mutex_, std::try_to_lock); lock) drawn_ = latest_;
  return now_ns - drawn_.timeNs < kStalledNs ? drawn_.metrics : kUnknownMetrics;
}

void TelemetrySession::OnTelemetrySnapshot(const core::SystemSnapshot& snapshot) {
  // Everything slow is done before locking, which leaves only a small copy under the lock.
  const Sample sample = {MetricsOf(snapshot), core::SteadyNowNs()};
  const std::scoped_lock lock(mutex_);
  latest_ = sample;
}

}  // namespace zorv::host::screensaver
