/*
 * Checks how a snapshot's rows, together with metrics offered by providers as extras, become a
 * telemetry frame of devices, metric descriptors and samples. The fixture holds one snapshot and
 * one FrameBuilderState; Build raises the sequence, stores the new frame in the snapshot and
 * checks that it is valid. Tests change the snapshot between builds and look metrics up by device
 * and metric id. The catalogue generation and the statistics carry over from build to build, so
 * the order of builds within a test matters.
 */
#include "core/telemetry/frame_builder.h"

#include <gtest/gtest.h>

#include "core/telemetry/frame_validity.h"

namespace zorv::core {
namespace {

using enum ReadingStatus;

constexpr char kGpu[] = "gpu:g", kLoad[] = "gpu.utilization_pct";

MetricReading From(SourceId source, double value, std::uint64_t sequence = 0) {
  return MakeReading(value, {source, sequence});
}
UnsignedReading Bytes(std::uint64_t value) { return MakeReading(value, {"row"}); }

// Gives each reading its own descriptor and sample under the same device and metric, so that they
// compete with each other and with the row's own reading.
HardwareTelemetryExtras Offering(std::initializer_list<MetricReading> readings) {
  HardwareTelemetryExtras extras;
  for (const MetricReading& reading : readings) {
    extras.AddMetric(MakeHardwareMetricDescriptor({kGpu, kLoad}, "Load", {}, {}, {}, "", reading, 0, true), reading);
  }
  return extras;
}

class FrameBuilderTest : public testing::Test {
 protected:
  // The returned reference holds only until the next Build, which replaces the frame.
  const HardwareTelemetryFrame& Build(const HardwareTelemetryExtras& extras = {}) {
    ++snapshot_.sequence;
    snapshot_.telemetry = BuildHardwareTelemetryFrame(state_, snapshot_, extras);
    EXPECT_TRUE(IsFrameValid(*snapshot_.telemetry));
    return *snapshot_.telemetry;
  }

  HardwareMetricSample Measure(const MetricReading& load) {
    Row().utilizationPct = load;
    return *Build().FindMetric(kGpu, kLoad);
  }

  // Gives nullopt both for a metric that is missing and for one that has no value.
  std::optional<double> Value(std::string_view device, std::string_view metric) {
    const HardwareMetricSample* sample = snapshot_.telemetry->FindMetric(device, metric);
    return sample ? sample->reading.value : std::nullopt;
  }

  DeviceSnapshot& Row() { return snapshot_.devices[0]; }

  SystemSnapshot snapshot_{.sequence = 10, .intervalNs = 500, .devices = {{.series = {DeviceKind::kGpu, "g", 1}}}};
  FrameBuilderState state_;
};

TEST_F(FrameBuilderTest, TheGenerationMovesOnlyWithTheCatalogue) {
  // New values leave the generation alone, while a changed description or interval moves it. The
  // statistics outlive both changes, so all four builds are counted.
  Row().utilizationPct = From("row", 1);
  EXPECT_EQ(Build().catalogueGeneration, 1u);
  Row().utilizationPct = From("row", 2);
  EXPECT_EQ(Build().catalogueGeneration, 1u);
  Row().description = "changed";
  EXPECT_EQ(Build().catalogueGeneration, 2u);
  snapshot_.intervalNs = 250;
  EXPECT_EQ(Build().catalogueGeneration, 3u);
  EXPECT_EQ(snapshot_.telemetry->FindMetric(kGpu, kLoad)->observationCount, 4u) << "it still measures the same";
}

TEST_F(FrameBuilderTest, StatisticsCountEachFreshValueOnce) {
  Measure(From("row", 10));
  Measure(From("row", 30));
  Measure(From("row", 20));
  // Build raises the sequence before it builds, so this reading carries the number of the previous
  // pass and is not counted as fresh. The stale and the failed reading after it do not count
  // either, which leaves 10, 30 and 20 with a mean of 20.
  Measure(From("row", 99, snapshot_.sequence));
  Measure(MakeMetricReadingWithProvenance(99, {"row"}));
  const HardwareMetricSample sample = Measure(MakeMetricReadingWithStatus(kFailed, {"row"}));
  EXPECT_EQ(std::tuple(sample.minimum, sample.maximum, sample.mean, sample.observationCount),
            std::tuple(10, 30, 20, 3u));
}

TEST_F(FrameBuilderTest, StatisticsRestartWhenTheyWouldMixTwoThings) {
  Measure(From("row", 10));
  ++Row().series.index;
  EXPECT_EQ(Measure(From("row", 10)).observationCount, 1u) << "the device came back";
  EXPECT_EQ(Measure(From("other", 10)).observationCount, 1u) << "another source";
  // Once the metric is gone its statistics go as well, so the state does not keep entries for
  // metrics that have vanished.
  Row().utilizationPct = {};
  Build();
  EXPECT_TRUE(state_.statistics.empty());
}

TEST_F(FrameBuilderTest, TheBestCandidateStandsWhateverTheOrder) {
  Row().utilizationPct = From("row", 1);
  const MetricReading stale = MakeMetricReadingWithProvenance(2, {"windows.gpu.nvml"});
  // The row's own reading, worth 1, competes in each case. The cases rank fresh before stale, then
  // an offered reading before the row's, then a vendor's source before others even when it is
  // older, then the higher sequence, and last the source name.
  const struct {
    const char* what;
    MetricReading a, b;
    double winner;
  } cases[] = {
      {"fresh over a vendor's stale", stale, stale, 1},
      {"a provider over the builder", stale, From("z", 3), 3},
      {"a vendor over the newer", From("windows.gpu.adlx", 4, 5), From("a", 5, 6), 4},
      {"the newer", From("a", 6, 5), From("b", 7, 6), 7},
      {"the first source by name", From("a", 9), From("b", 8), 9},
  };
  for (const auto& [what, a, b, winner] : cases) {
    EXPECT_EQ(Build(Offering({a, b})).FindMetric(kGpu, kLoad)->reading.value, winner) << what;
    EXPECT_EQ(Build(Offering({b, a})).FindMetric(kGpu, kLoad)->reading.value, winner) << what;
  }
}

TEST_F(FrameBuilderTest, ASampleOfAnotherSourceLeavesTheMetricCataloguedWithoutAValue) {
  Row().gpu.temperatureC = From("row", 50);
  HardwareTelemetryExtras extras = Offering({From("windows.gpu.nvml", 1), From("windows.gpu.adlx", 1)});
  // Both descriptors tie, so adlx wins by name. The samples now name a source that neither
  // descriptor has, and the metric must not show a value from a source other than the one
  // catalogued.
  for (HardwareMetricSample& sample : extras.samples) sample.reading.provenance.source = "third";
  const HardwareTelemetryFrame& frame = Build(extras);
  EXPECT_EQ(frame.FindMetricDescriptor(kGpu, kLoad)->sourceId.View(), "windows.gpu.adlx");
  EXPECT_EQ(frame.FindMetric(kGpu, kLoad), nullptr);
}

TEST_F(FrameBuilderTest, AProvidersGapsAreFilledAndItsStatisticsIgnored) {
  const HardwareTelemetryFrame& frame =
      Build({.devices = {MakeHardwareDeviceDescriptor("system", HardwareDeviceClass::kSystem, "PC", "")},
             .metricDescriptors = {{{kGpu, kLoad}, "Load"}},
             .samples = {{{kGpu, kLoad}, From("p", 5), 1, 9, 4, 77}}});
  // The source comes from the sample, the source name falls back to the metric id and the interval
  // is the snapshot's 500. The 77 observations claimed by the provider are not taken over.
  const HardwareMetricDescriptor& metric = frame.metricDescriptors.at(0);
  EXPECT_EQ(std::tuple(metric.sourceId.View(), metric.sourceName, metric.updateIntervalNs),
            std::tuple("p", kLoad, 500u));
  EXPECT_EQ(frame.samples.at(0).observationCount, 0u);
  EXPECT_EQ(frame.FindDevice("system")->name, "PC");
}

TEST_F(FrameBuilderTest, DerivesProcessorsAndOnlyTheReadingsThatWereTouched) {
  snapshot_.logicalProcessorCount = 1;
  snapshot_.logicalProcessors = {{1, 5, 0, ProcessorClass::kEfficiency, From("cpu", 40)}};
  // A pending reading that names its source counts as touched and gets a metric. The memory
  // readings were never set, so there is no memory device.
  snapshot_.batteryCycleCount = MakePendingReading({"battery"});
  Row().series = {DeviceKind::kCpu, "system-cpu", 1};
  const HardwareTelemetryFrame& frame = Build();

  EXPECT_EQ(*frame.FindDevice("cpu:logical:1:5"),
            (HardwareDeviceDescriptor{"cpu:logical:1:5",
                                      "cpu:package:0",
                                      HardwareDeviceClass::kLogicalProcessor,
                                      "CPU 1:5",
                                      "",
                                      {{"numaNode", "0"}, {"processorClass", "efficiency"}}}));
  EXPECT_EQ(Value("cpu:logical:1:5", "cpu.logical.1.5.utilization.busy_pct"), 40);
  // The kCpu row is shown as the package device, and its persistent id lives on as an attribute.
  EXPECT_EQ(frame.FindDevice(kCpuPackageDeviceId)->attributes,
            (DeviceAttributes{
                {"appearanceGeneration", "1"}, {"legacyPersistentId", "system-cpu"}, {"logicalProcessorCount", "1"}}));
  EXPECT_NE(frame.FindMetric(kBatteryDeviceId, "battery.cycle_count"), nullptr);
  EXPECT_EQ(frame.FindDevice(kMemoryDeviceId), nullptr);
  EXPECT_EQ(frame.samples.size(), 2u);
}

TEST_F(FrameBuilderTest, VolumesGetDistinctIdsAndAUsedShare) {
  // Both volumes have the same id, so the second is told apart by its appearance index 2. A
  // capacity of 0 gives no used share. 150 of 100 is capped at 100, and the share is stale because
  // the used bytes are.
  snapshot_.devices = {{.series = {DeviceKind::kStorage, "", 1}, .capacityBytes = Bytes(0), .usedBytes = Bytes(5)},
                       {.series = {DeviceKind::kStorage, "", 2}, .capacityBytes = Bytes(100), .usedBytes = Bytes(150)}};
  snapshot_.devices[1].usedBytes.MarkStale();
  const HardwareTelemetryFrame& frame = Build();
  EXPECT_EQ(frame.FindMetric("storage:unknown", "volume.used_pct"), nullptr);
  EXPECT_EQ(frame.FindMetric("storage:unknown:appearance:2", "volume.used_pct")->reading,
            (MetricReading{100, {"row"}, kStale}));
}

TEST_F(FrameBuilderTest, SharedMemoryInUseIsNeverShownAsACapacity) {
  Row().capacityBytes = Bytes(800);
  // Used bytes equal to the dedicated bytes belong to local memory, so the capacity of 800 does
  // too. The 20 shared bytes are usage and must not appear as a nonlocal capacity.
  Row().usedBytes = Row().dedicatedMemoryBytes = Bytes(300);
  Row().sharedMemoryBytes = Bytes(20);
  Build();
  EXPECT_EQ(Value(kGpu, "accelerator.memory.local.capacity_bytes"), 800);
  EXPECT_EQ(Value(kGpu, "accelerator.memory.nonlocal.capacity_bytes"), std::nullopt);

  // With no dedicated figure, the same 300 used and 800 capacity bytes are reported as nonlocal,
  // and local has no resident bytes.
  Row().dedicatedMemoryBytes = {.status = kUnsupported};
  Build();
  EXPECT_EQ(Value(kGpu, "accelerator.memory.local.resident_bytes"), std::nullopt);
  EXPECT_EQ(Value(kGpu, "accelerator.memory.nonlocal.resident_bytes"), 300);
  EXPECT_EQ(Value(kGpu, "accelerator.memory.nonlocal.capacity_bytes"), 800);
}

TEST_F(FrameBuilderTest, AnEngineIsNamedByItsLabelOrElseItsName) {
  // The caption falls back to the engine's name as it stands, while in the metric id its @ is
  // escaped as %40.
  Row().engines = {{Row().series, "3d@physical-1", 2, "", From("row", 7)}};
  EXPECT_EQ(Build().FindMetricDescriptor(kGpu, "accelerator.engine.3d%40physical-1.2.utilization_pct")->caption,
            "3d@physical-1");
}

}  // namespace
}  // namespace zorv::core
