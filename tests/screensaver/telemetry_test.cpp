#include <gtest/gtest.h>

#include <thread>

#include "core/model/clock.h"
#include "screensaver/telemetry_session.h"
#include "tests/support/full_machine_services.h"

namespace zorv::host::screensaver {
namespace {

TEST(ScreenSaverMetrics, TakeOnlyCurrentValuesAndTheBusiestDevice) {
  core::SystemSnapshot snapshot;
  snapshot.cpuBusyPct = core::MakeMetricReadingWithProvenance(40, {});
  snapshot.physicalInUseBytes = core::MakeMetricReadingFromUnsigned(12, {});
  snapshot.physicalTotalBytes = core::MakeMetricReadingFromUnsigned(0, {});
  const auto add = [&](core::DeviceKind kind, double percent) {
    snapshot.devices.push_back({.series = {kind}, .utilizationPct = core::MakeMetricReadingFromDouble(percent, {})});
  };
  add(core::DeviceKind::kGpu, 70);
  add(core::DeviceKind::kGpu, 30);
  add(core::DeviceKind::kNpu, 99);
  add(core::DeviceKind::kStorage, -5);
  // A total of 0 leaves memory unknown instead of dividing by it, the NPU's 99 is ignored, and a
  // negative load is no value.
  EXPECT_EQ(MetricsOf(snapshot), (ScreenSaverMetrics{kUnknown, kUnknown, 70, kUnknown}));

  snapshot.cpuBusyPct = core::MakeMetricReadingFromDouble(0, {});
  snapshot.physicalTotalBytes = core::MakeMetricReadingFromUnsigned(16, {});
  add(core::DeviceKind::kStorage, 250);
  // A load of 0 is known, 12 of 16 is 75 percent, and 250 is cut to 100.
  EXPECT_EQ(MetricsOf(snapshot), (ScreenSaverMetrics{0, 75, 70, 100}));
}

TEST(TelemetrySession, ForgetsTheLoadWhenSamplingStalls) {
  TelemetrySession session(std::make_unique<tests::FullMachineServices>());
  while (session.CurrentMetrics(core::SteadyNowNs()) == kUnknownMetrics) std::this_thread::yield();
  // Asks as of six seconds ahead, which ages the last sample without waiting.
  EXPECT_EQ(session.CurrentMetrics(core::SteadyNowNs() + 6 * core::kNsPerSecond), kUnknownMetrics);
}

}  // namespace
}  // namespace zorv::host::screensaver
