/*
 * Checks the samples behind the graphs, from taking in a snapshot to the position drawn on screen.
 * Each accepted snapshot adds a sample to the series of its devices, to combined series and to
 * those for power and thermals; readings per processor go into a ring that the samples point into.
 * Time governs the whole: snapshots must come in rising order and far enough apart, long gaps
 * break the line, and old samples are trimmed together with what belongs to them. The helpers for
 * splitting processor graphs, gliding and clock levels are checked at the end.
 */
#include "host/history/graph_history.h"

#include <gtest/gtest.h>

#include "host/history/clock_meter.h"
#include "host/history/cpu_graph_split.h"
#include "host/history/graph_glide.h"
#include "tests/host/history/small_snapshots.h"
#include "tests/support/full_machine.h"

namespace zorv::host {
namespace {

using namespace tests;
using enum core::DeviceKind;

const core::SeriesKey kDisk{kStorage, "a", 1};
const core::SeriesKey kProcessor{kCpu, "cpu", 1};

TEST(GraphHistory, LengthFollowsTheMonitorAndTheSettings) {
  EXPECT_EQ(GraphHistoryWidthLimit(0), 8196u);
  // Four are added to the width and the limit does not fall below 2048: 3840 gives 3844, while
  // 1920 would give only 1924. A width of 0 gives 8196.
  EXPECT_EQ(GraphHistoryWidthLimit(1920), 2048u);
  EXPECT_EQ(GraphHistoryWidthLimit(3840), 3844u);
  EXPECT_EQ(GraphHistoryLength({16, true, 15, 2564}), 1115u);
  EXPECT_EQ(GraphHistoryLength({16, false, 15, 2564}), 673u);
  EXPECT_EQ(GraphHistoryLength({0, true, 100, 0}), 2048u * 63 / 4 + 512);
}

TEST(GraphHistory, ToleratesJitterButRefusesSamplesThatCrowd) {
  GraphHistory history;
  // A snapshot at time 0 is refused.
  EXPECT_FALSE(history.IngestSnapshotHistory(SnapshotAt(0)));
  EXPECT_TRUE(history.IngestSnapshotHistory(SnapshotAt(1000 * kMs)));
  // At a cadence of 1000 ms, a sample 899 ms after the last accepted one is too early and 900 ms
  // is enough.
  EXPECT_FALSE(history.IngestSnapshotHistory(SnapshotAt(1899 * kMs)));
  EXPECT_TRUE(history.IngestSnapshotHistory(SnapshotAt(1900 * kMs)));
  EXPECT_FALSE(history.IngestSnapshotHistory(SnapshotAt(1900 * kMs)));
  // Refused snapshots leave no trace in the series.
  EXPECT_EQ(history.Series(ThermalsSeriesKey()).size(), 2u);
}

TEST(GraphHistory, HeldRefreshScrollsFourPixelsASampleAndKeepsTheGainedTime) {
  GraphHistory history;
  history.IngestSnapshotHistory(SnapshotAt(1000 * kMs));
  history.IngestSnapshotHistory(SnapshotAt(1100 * kMs), {.refreshHeld = true});
  history.IngestSnapshotHistory(SnapshotAt(1200 * kMs), {.refreshHeld = true});
  // Each held sample advances the graph by 250 ms although only 100 ms have passed: 1000 + 2 * 250
  // = 1500.
  EXPECT_EQ(history.LastGraphTime(), 1500 * kMs);
  history.IngestSnapshotHistory(SnapshotAt(2200 * kMs));
  // Normal pace resumes from there. The real 1000 ms are added, and the 300 ms gained while held
  // are not taken back.
  EXPECT_EQ(history.LastGraphTime(), 2500 * kMs);
}

TEST(GraphHistory, AStallBreaksTheLineAndIsLogged) {
  GraphHistory history;
  std::vector<std::string> log;
  // Feeds one snapshot and tells whether the line breaks before its sample; the CPU power series
  // gets one even without devices.
  const auto breaks = [&](std::int64_t time_ms, std::int64_t elapsed_ms) {
    core::SystemSnapshot snapshot = SnapshotAt(time_ms * kMs);
    snapshot.sequence = 42;
    snapshot.elapsedNs = elapsed_ms * kMs;
    history.IngestSnapshotHistory(snapshot, {.logBreak = [&](std::string_view line) { log.emplace_back(line); }});
    return history.Series(CpuPowerSeriesKey()).back().breakBefore;
  };
  // The first sample has nothing to break from, however long its collection took.
  EXPECT_FALSE(breaks(60'000, 9000));
  // Either measure can break the line: here the gap of 5000 ms does, and in the last call, only
  // 1000 ms later, the 4300 ms of collection do. A gap of 4000 ms with 4200 ms of collection
  // passes.
  EXPECT_TRUE(breaks(65'000, 1000));
  EXPECT_FALSE(breaks(69'000, 4200));
  EXPECT_TRUE(breaks(70'000, 4300));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0],
            "graph break before snapshot #42: 5000 ms since the previous sample, collection interval 1000 ms, "
            "cadence 1000 ms");
}

TEST(GraphHistory, OldReadingsEnterNeitherADevicesSeriesNorTheCombinedOne) {
  core::SystemSnapshot snapshot =
      SnapshotAt(kSecond, {Device(kStorage, "a", 90, 5, 7), Device(kStorage, "b", 30, 10, 1)});
  snapshot.sequence = 9;
  // Two ways to be old: a stale status, and a reading whose sequence, 8, is behind the snapshot's
  // 9.
  snapshot.devices[0].utilizationPct.MarkStale();
  snapshot.devices[0].readRate.provenance.sequence = 8;
  GraphHistory history;
  history.IngestSnapshotHistory(snapshot);

  EXPECT_FALSE(history.Series(kDisk).back().value);
  EXPECT_FALSE(history.Series(kDisk).back().readOrReceiveRate);
  const HistorySample& combined = history.Series(CombinedDeviceKey(kStorage)).back();
  // Only the second disk's load and read rate count, so the stale 90 must not win. Both write
  // rates are current: 7 + 1 = 8.
  EXPECT_EQ(combined.value, 30);
  EXPECT_EQ(combined.readOrReceiveRate, 10);
  EXPECT_EQ(combined.writeOrSendRate, 8);
}

TEST(GraphHistory, MissingDiskActivityIsInferredFromTheRates) {
  GraphHistory history;
  std::int64_t time = 0;
  const auto activity = [&](std::optional<double> load, std::optional<double> read) {
    history.IngestSnapshotHistory(SnapshotAt(time += kSecond, {Device(kStorage, "a", load, read, 0)}));
    return history.Series(kDisk).back().value;
  };
  EXPECT_EQ(activity(40, 1), 40);
  // Without a load but with traffic, the last known activity is carried on. Rates of 0 mean idle,
  // and an unknown read rate leaves the activity unknown.
  EXPECT_EQ(activity({}, 1), 40);
  EXPECT_EQ(activity({}, 0), 0);
  EXPECT_EQ(activity({}, {}), std::nullopt);
}

TEST(GraphHistory, TrimmingDropsOldSamplesWithTheirPeaksAndProcessors) {
  const GraphExtent shortest{32, false};
  const std::uint64_t length = GraphHistoryLength(shortest);
  GraphHistory history;
  // Ten seconds more than the short length, with a single read peak of 900 in second 3, which
  // trimming will remove.
  for (std::uint64_t second = 1; second <= length + 10; ++second) {
    core::SystemSnapshot snapshot =
        SnapshotAt(second * kSecond, {Device(kCpu, "cpu"), Device(kStorage, "a", 1, second == 3 ? 900 : 20, 30)});
    snapshot.logicalProcessors = {{.number = 0}, {.number = 1, .busyPct = Number(second)}};
    history.IngestSnapshotHistory(snapshot);
  }
  // A copy, because trimming removes the original, and the lookup below needs a sample whose
  // processors are gone.
  const HistorySample oldest = history.Series(kProcessor).front();
  EXPECT_EQ(history.RatePeaks(kDisk).sumRatePeak, 930);

  history.ResizeGraphHistory(shortest);
  // Seconds 1 to 10 are dropped, so the oldest sample left is second 11, whose busy figure equals
  // its number. The peaks are worked out again from the rest: 20 and 30 give 30 for the larger and
  // 50 for the sum.
  EXPECT_EQ(history.Series(kDisk).size(), length);
  EXPECT_EQ(history.RatePeaks(kDisk).largerRatePeak, 30);
  EXPECT_EQ(history.RatePeaks(kDisk).sumRatePeak, 50);
  EXPECT_EQ(history.HistorySampleAt(oldest, 0), nullptr);
  EXPECT_EQ(history.HistorySampleAt(history.Series(kProcessor).front(), 1)->busyPercent, 11);

  // After so long a gap the older samples expire by time. One sample each is left for the disk,
  // power and thermals, hence the 3 below.
  history.IngestSnapshotHistory(SnapshotAt(100'000 * kSecond, {Device(kStorage, "a")}));
  EXPECT_EQ(history.Series(kDisk).size(), 1u);
  EXPECT_EQ(history.BytesHeld(), 3u * 144);
}

TEST(GraphHistory, ADeviceThatGoesTakesItsEnginesScaleAndCombinedSeriesAlong) {
  const auto snapshot = MakeFullMachineSnapshot();
  // A copy, since the device is erased from the snapshot further down while its keys are still
  // needed.
  const core::DeviceSnapshot gpu = snapshot->devices[6];
  const IngestOptions options{.combined = {.gpus = true}};
  GraphHistory history;
  history.IngestSnapshotHistory(*snapshot, options);
  core::GpuEngineReading combined_engine = gpu.engines[0];
  // The combined engine series is keyed by the combined device instead of the GPU, with the rest
  // of the engine unchanged.
  combined_engine.series = CombinedDeviceKey(kGpu);
  const core::SeriesKey keys[] = {gpu.series, GpuEngineSeriesKey(gpu.engines[0]), CombinedDeviceKey(kGpu),
                                  GpuEngineSeriesKey(combined_engine)};
  for (const auto& key : keys) EXPECT_TRUE(history.Series(key).at(0).value) << key.key;
  EXPECT_EQ(history.RunningScaleMax(gpu.series, 200'000), 200'000);
  // A smaller value does not shrink the scale while the device exists.
  EXPECT_EQ(history.RunningScaleMax(gpu.series, 5000), 200'000);
  EXPECT_TRUE(history.ThermalHotspot().celsius);
  EXPECT_EQ(history.Series(ThermalsSeriesKey()).back().value, history.ThermalHotspot().celsius);

  snapshot->devices.erase(snapshot->devices.begin() + 6);
  // Without a later time the second snapshot would be refused and nothing would be removed.
  snapshot->steadyTimeNs += kSecond;
  history.IngestSnapshotHistory(*snapshot, options);
  for (const auto& key : keys) EXPECT_TRUE(history.Series(key).empty()) << key.key;
  // The remembered scale is gone, so the small value now gets the lower bound of the scale.
  EXPECT_EQ(history.RunningScaleMax(gpu.series, 5000), 65536);
}

TEST(GraphHistory, SimulatedGpusDoNotRepeatTheRealOnesEngineSamples) {
  const auto snapshot = MakeFullMachineSnapshot();
  const core::DeviceSnapshot& gpu = snapshot->devices[6];
  GraphHistory history;
  history.IngestSnapshotHistory(*snapshot, {.simulatedGpuCount = 3});
  // The copies share the real GPU's engines, and adding those again would give several samples for
  // one time.
  EXPECT_EQ(history.Series(GpuEngineSeriesKey(gpu.engines[0])).size(), 1u);
  EXPECT_NEAR(*history.Series({kGpu, gpu.series.key + ".simulated.2", gpu.series.index}).at(0).value,
              *gpu.utilizationPct.value * 0.6084, 1e-9);
}

TEST(CoreSampleRing, SpansComeBackInAnyOrder) {
  CoreSampleRing ring;
  HistorySample samples[3];
  for (HistorySample& sample : samples) {
    // Two values per sample form one span, so the ring holds six.
    ring.Append(sample, {});
    ring.Append(sample, {});
  }
  ring.ReleaseCoreSamples(samples[1]);
  // The middle span is released but still takes up room, as the ring shrinks only from its oldest
  // end. Releasing the first span then frees both, leaving two.
  EXPECT_EQ(ring.Size(), 6u);
  ring.ReleaseCoreSamples(samples[0]);
  // A second release of the same sample has no effect.
  ring.ReleaseCoreSamples(samples[0]);
  EXPECT_EQ(ring.Size(), 2u);
  EXPECT_EQ(ring.At(samples[1], 0), nullptr);
  EXPECT_NE(ring.At(samples[2], 1), nullptr);
  EXPECT_EQ(ring.At(samples[2], 2), nullptr);
}

TEST(CpuGraphSplit, PanesComeFromTheNewestSampleWithProcessors) {
  using enum core::ProcessorClass;
  core::SystemSnapshot snapshot = SnapshotAt(kSecond, {Device(kCpu, "cpu")});
  snapshot.logicalProcessors = {
      {1, 0, 0, kEfficiency}, {0, 1, 0, kPerformance, Number(10)}, {0, 0, 0, kPerformance, Number(30)}};
  GraphHistory history;
  history.IngestSnapshotHistory(snapshot);
  // This newer sample has no processors, so the split must look further back.
  history.IngestSnapshotHistory(SnapshotAt(2 * kSecond, snapshot.devices));

  const CpuGraphSplit split = CpuGraphSplitFor(history, kProcessor, CpuGraphMode::kLogical);
  // Panes are ordered by group and number, while positions keep the snapshot's order: core 0 of
  // group 0 was listed third, at index 2.
  EXPECT_EQ(split.cores, (std::vector<CoreId>{{0, 0}, {0, 1}, {1, 0}}));
  EXPECT_EQ(split.corePositions.at({0, 0}), 2u);
  EXPECT_EQ(split.paneCount, 3u);
  EXPECT_EQ(CpuGraphSplitFor(history, kProcessor, CpuGraphMode::kEfficiency).paneCount, 2u);
  // The processors share one NUMA node, so there is nothing to split.
  EXPECT_EQ(CpuGraphSplitFor(history, kProcessor, CpuGraphMode::kNuma).paneCount, 0u);

  const HistorySample& sample = history.Series(kProcessor).front();
  EXPECT_EQ(AverageCoreValueByClass(history, kPerformance, sample, CoreValue::kBusy), 20);
  EXPECT_EQ(AverageCoreValueByClass(history, kEfficiency, sample, CoreValue::kBusy), std::nullopt);
  // The efficiency core is on this node too but has no reading. It is left out: (10 + 30) / 2 =
  // 20, not 40 / 3.
  EXPECT_EQ(AverageCoreValueByNumaNode(history, 0, sample, CoreValue::kBusy), 20);
  EXPECT_EQ(AverageCoreValueByNumaNode(history, 0, sample, CoreValue::kKernel), std::nullopt);
}

TEST(GraphGlide, MovesEvenlyFromWhereItStandsAndSkipsLongGaps) {
  GraphGlide glide;
  glide.JumpTo(1000);
  glide.GlideTo(1100, 0, 100, 400);
  EXPECT_EQ(glide.PositionAt(50), 1050);
  // The new glide starts from 1050, where the old one stands at time 50, so the graph does not
  // jump. Halfway to 1250 it is at 1150.
  glide.GlideTo(1250, 50, 100, 400);
  EXPECT_EQ(glide.PositionAt(100), 1150);
  EXPECT_EQ(glide.PositionAt(900), 1250);
  // The target is more than 400 ahead, so the glide first skips to 9000 - 400 = 8600.
  glide.GlideTo(9000, 900, 100, 400);
  EXPECT_EQ(glide.PositionAt(900), 8600);
}

TEST(GraphGlide, TellsWhenItReachesAPositionOnItsWay) {
  GraphGlide glide;
  glide.JumpTo(1000);
  glide.GlideTo(1300, 50, 90, 1000);
  for (const std::int64_t position : {1001, 1150, 1299}) {
    const std::int64_t arrival = glide.ArrivalAt(position);
    // Arrival is the first whole time at or past the position. For 1001 that is 51, since at time
    // 50 the glide still stands at 1000.
    EXPECT_GE(glide.PositionAt(arrival), position);
    EXPECT_LT(glide.PositionAt(arrival - 1), position);
  }
  EXPECT_EQ(glide.ArrivalAt(1300), 140);
  // A position beyond the target gives the end of the glide, 50 + 90 = 140.
  EXPECT_EQ(glide.ArrivalAt(5000), 140);
}

TEST(ClockMeter, SpansTheFrequenciesSeenSoFar) {
  ClockMeter meter;
  // A single frequency has no span and reads 50. The 0 gives no level and must not widen the
  // range: 2500 between 2000 and 4000 is 25.
  const std::pair<std::uint64_t, std::optional<double>> steps[] = {{2000, 50}, {4000, 100}, {0, {}}, {2500, 25}};
  for (const auto& [hertz, level] : steps) {
    meter.Note(Count(hertz));
    EXPECT_EQ(meter.Level(), level);
  }
}

}  // namespace
}  // namespace zorv::host
