/*
 * Checks how readings from a snapshot's metric frame are laid over the snapshot's own fields.
 * Metrics are addressed by a device id and a metric name, and SetMetrics puts them in place before
 * each lookup. A usable metric wins, while an unusable one leaves the fallback value; package
 * power is the exception and has no fallback to the plain fields.
 */
#include "host/history/canonical_metrics.h"

#include <gtest/gtest.h>

#include "tests/host/history/small_snapshots.h"

namespace zorv::host {
namespace {

using namespace tests;
using enum core::DeviceKind;
using core::ReadingStatus;

TEST(CanonicalMetrics, OnlyAUsableWholeNumberReplacesACount) {
  // A fallback of 7 shows which side won. 2^64 is one more than the count can hold, and the status
  // kZero rules a reading out even when it carries 5.0.
  const std::pair<core::MetricReading, std::uint64_t> cases[] = {
      {Number(5), 5},  {Stale(Number(5)), 5}, {Number(0), 0},  {Number(5.5), 7},
      {Number(-1), 7}, {Number(0x1p64), 7},   {Number({}), 7}, {{5.0, {}, ReadingStatus::kZero}, 7}};
  for (const auto& [metric, expected] : cases) {
    core::SystemSnapshot snapshot;
    SetMetrics(snapshot, {{{"d", "m"}, metric}});
    EXPECT_EQ(TelemetryUnsignedReading(snapshot, "d", "m", Count(7)).value, expected);
  }
}

TEST(CanonicalMetrics, MemoryShareIsDerivedFromTheWinningSizes) {
  core::SystemSnapshot snapshot = SnapshotAt(1, {Device(kMemory, "m", 1)});
  SetMetrics(snapshot, {{{"memory:system", "memory.physical.total_bytes"}, Number(1000)},
                        {{"memory:system", "memory.physical.capacity_bytes"}, Number(800)},
                        {{"memory:system", "memory.physical.in_use_bytes"}, Stale(Number(200))}});
  // Capacity wins over total: 200 / 800 is 25 percent, where the total would give 20. The stale
  // size makes the share stale too.
  EXPECT_EQ(CanonicalDeviceRows(snapshot)[0].utilizationPct, Stale(Number(25)));
  // 9 used of 8 is capped at 100; with a size of 0 there is nothing to divide by, so the given
  // percentage stays.
  EXPECT_EQ(MemoryUsedPercentReading(snapshot, "", Number(1), Count(9), Count(8)), Number(100));
  EXPECT_EQ(MemoryUsedPercentReading(snapshot, "", Number(1), Count(9), Count(0)), Number(1));
}

TEST(CanonicalMetrics, EnginesAndProcessorsAreFoundUnderTheirIds) {
  core::SystemSnapshot snapshot = SnapshotAt(1, {Device(kGpu, "g/1")});
  snapshot.devices[0].engines = {{.engineName = "Video Decode"}};
  snapshot.devices[0].dedicatedMemoryBytes = Count(3);
  snapshot.logicalProcessors = {{.group = 1, .number = 12}};
  // Device and engine names are percent-encoded inside ids, so "g/1" becomes "g%2F1"; a logical
  // processor is named by group and number.
  SetMetrics(snapshot, {{{"gpu:g%2F1", "accelerator.engine.Video%20Decode.0.utilization_pct"}, Number(40)},
                        {{"gpu:g%2F1", "accelerator.memory.nonlocal.resident_bytes"}, Number(64)},
                        {{"cpu:logical:1:12", "cpu.logical.1.12.utilization.busy_pct"}, Number(9)}});
  const core::DeviceSnapshot gpu = CanonicalDeviceRows(snapshot)[0];
  EXPECT_EQ(gpu.engines[0].utilization, Number(40));
  // The one nonlocal metric fills both used and shared bytes. Dedicated memory has no metric here
  // and keeps its own 3.
  EXPECT_EQ(gpu.usedBytes, Count(64));
  EXPECT_EQ(gpu.sharedMemoryBytes, Count(64));
  EXPECT_EQ(gpu.dedicatedMemoryBytes, Count(3));
  EXPECT_EQ(CanonicalSystemReadingsOf(snapshot).logicalProcessors[0].busyPct, Number(9));
}

TEST(CanonicalMetrics, PowerComesFromTheFrameAlone) {
  core::SystemSnapshot snapshot;
  // Both plain fields hold 50 W, yet the result stays unsupported until the frame has a reading.
  snapshot.systemPowerW = snapshot.cpuPowerW = Number(50);
  EXPECT_EQ(CanonicalPackagePower(snapshot).status, ReadingStatus::kUnsupported);
  SetMetrics(snapshot, {{{"cpu:package:0", "cpu.package.power_w"}, {.status = ReadingStatus::kAccessDenied}}});
  EXPECT_EQ(CanonicalPackagePower(snapshot).status, ReadingStatus::kAccessDenied);
  // A refused access is passed on as it is, but kZero comes out as unsupported.
  SetMetrics(snapshot, {{{"cpu:package:0", "cpu.package.power_w"}, {0.5, {}, ReadingStatus::kZero}}});
  EXPECT_EQ(CanonicalPackagePower(snapshot).status, ReadingStatus::kUnsupported);
}

}  // namespace
}  // namespace zorv::host
