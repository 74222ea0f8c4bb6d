/*
 * Takes hand-built snapshots through a trace's life: a header is built first, samples are built
 * against it, a ring or a recording collects them, and a replay walks the result. The header fixes
 * which core, engine or sensor stands at which place in a sample, so the two belong together.
 * Times come from the tests, as nanoseconds in a snapshot or milliseconds given to the replay, so
 * the timestamps checked here do not depend on how fast the tests run.
 */
#include "host/recorder/trace/trace_capture.h"

#include <gtest/gtest.h>

#include "core/hash/sha256.h"
#include "core/telemetry/frame_builder.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "host/recorder/trace/trace_json.h"
#include "host/recorder/trace/trace_recording.h"
#include "host/recorder/trace/trace_replay.h"
#include "tests/support/full_machine.h"

namespace zorv::host {
namespace {

using core::kNsPerSecond;
using core::ProcessorClass;
constexpr TraceValue kAbsent;

core::MetricReading Value(double value) { return core::MakeReading(value, {}); }

core::SystemSnapshot WithCores(int count) {
  core::SystemSnapshot snapshot{.steadyTimeNs = kNsPerSecond};
  for (std::uint16_t i = 0; i < count; ++i)
    snapshot.logicalProcessors.push_back({.number = i, .busyPct = Value(1. / 3)});
  return snapshot;
}

TEST(TraceCapture, FollowsCoresByLabelAndKeepsOnlyWhatATraceMayHold) {
  core::SystemSnapshot snapshot;
  // A core without a class counts as a performance core. Group 0 is left out of a label, while
  // number 7 of group 1 becomes CPU 1:7 and so stays apart from CPU 7.
  snapshot.logicalProcessors = {
      {.number = 7, .busyPct = Value(10)},
      {.group = 1, .number = 7, .processorClass = ProcessorClass::kEfficiency, .busyPct = Value(20)},
      {.number = 8, .processorClass = ProcessorClass::kPerformance, .busyPct = Value(120)},
      {.number = 9, .busyPct = Value(40)}};
  TraceHeader header = BuildTraceHeader(snapshot);
  EXPECT_EQ(header.machine, "Unknown machine");
  EXPECT_EQ(header.performanceCoreLabels, (TraceNames{"CPU 7", "CPU 8", "CPU 9"}));
  EXPECT_EQ(header.efficiencyCoreLabels, TraceNames{"CPU 1:7"});

  // CPU 7 is gone but its place stays, empty, so CPU 9 is still the third. CPU 8 is empty for
  // another reason: 120 percent is out of range and is dropped, not cut to 100.
  snapshot.logicalProcessors.erase(snapshot.logicalProcessors.begin());
  EXPECT_EQ(BuildTraceSample(snapshot, header, 0).performanceCores, (TraceValues{kAbsent, kAbsent, 40}));
  EXPECT_EQ(BuildTraceSample(snapshot, header, 0).efficiencyCores, TraceValues{20});
  // Without labels the cores are placed in order instead. The header's count is still 3, so CPU 8
  // and CPU 9 take the first two places and the third stays empty.
  header.performanceCoreLabels.clear();
  EXPECT_EQ(BuildTraceSample(snapshot, header, 0).performanceCores, (TraceValues{kAbsent, 40, kAbsent}));
}

TEST(TraceCapture, CallsAMachineWithoutAComputerNameUnknown) {
  core::SystemSnapshot snapshot;
  core::FrameBuilderState state;
  snapshot.telemetry = core::BuildHardwareTelemetryFrame(state, snapshot, {});
  EXPECT_EQ(BuildTraceHeader(snapshot).machine, "Unknown machine");

  core::HardwareTelemetryExtras named;
  named.devices.push_back(
      core::MakeHardwareDeviceDescriptor(core::kSystemDeviceId, core::HardwareDeviceClass::kSystem, "DESK-7", ""));
  snapshot.telemetry = core::BuildHardwareTelemetryFrame(state, snapshot, std::move(named));
  EXPECT_EQ(BuildTraceHeader(snapshot).machine, "DESK-7");
}

TEST(TraceCapture, SortsTheFirstGpusEnginesAndKeepsNamesakesApart) {
  core::SystemSnapshot snapshot;
  snapshot.devices.resize(3);
  // The label sorts the engines: VIDEO 0 goes to the media engines with its 2, and the two Copy
  // engines keep a place each, with 1 and 3. The second GPU's 3D engine appears nowhere.
  snapshot.devices[0] = {.series = {core::DeviceKind::kGpu},
                         .utilizationPct = Value(5),
                         .engines = {{.label = "Copy", .utilization = Value(1)},
                                     {.label = "VIDEO 0", .utilization = Value(2)},
                                     {.label = "Copy", .utilization = Value(3)}}};
  snapshot.devices[1] = {.series = {core::DeviceKind::kGpu}, .engines = {{.label = "3D"}}};
  snapshot.devices[2] = {
      .series = {core::DeviceKind::kNpu}, .name = "Engine", .utilizationPct = Value(6), .activityPct = Value(7)};
  const TraceHeader header = BuildTraceHeader(snapshot);
  EXPECT_EQ(header.gpuEngineNames, (TraceNames{"Copy", "Copy"}));
  EXPECT_EQ(header.npuDetail, "Engine");
  EXPECT_EQ(BuildTraceSample(snapshot, header, 0),
            (TraceSample{.gpu = 5, .gpuEngines = {1, 3}, .npu = 7, .mediaEngines = {2}}));
}

TEST(TraceCapture, BoundsSensorKeysAndTemperatures) {
  core::HardwareTelemetryFrame frame;
  // The x and the separator add two bytes to a key: 510 makes 512, kept as text, and 511 makes
  // 513, replaced by its hash. The temperatures lie on the bounds, -100 and 200, and half a degree
  // outside them.
  const std::pair<std::string, double> sensors[] = {
      {std::string(510, 'a'), -100}, {std::string(511, 'b'), 200}, {"c", -100.5}, {"d", 200.5}};
  for (const auto& [metric, celsius] : sensors) {
    frame.metricDescriptors.push_back(
        {{"x", metric}, "", core::HardwareMetricGroup::kTemperatures, core::HardwareMetricUnit::kCelsius});
    frame.samples.push_back({{"x", metric}, Value(celsius)});
  }
  const core::SystemSnapshot snapshot{.telemetry = std::make_shared<core::HardwareTelemetryFrame>(frame)};
  const TraceHeader header = BuildTraceHeader(snapshot);
  EXPECT_EQ(header.thermalSensorKeys[0], "x\x1F" + sensors[0].first);
  EXPECT_EQ(header.thermalSensorKeys[1], "sha256:" + core::Sha256HexDigest("x\x1F" + sensors[1].first));
  EXPECT_EQ(header.thermalSensorNames[2], "c");
  EXPECT_EQ(BuildTraceSample(snapshot, header, 0).thermalSensors, (TraceValues{-100, 200, kAbsent, kAbsent}));
}

TEST(LiveRing, KeepsTheLatestSamplesUntilTheDimensionsChange) {
  LiveRing ring;
  core::SystemSnapshot snapshot = WithCores(2);
  // These 601 samples run from 0 to 300 seconds. The append after them adds another at 300, as a
  // new memory size does not start the ring over. The latest 600 of the 602 stay, so those at 0
  // and 0.5 drop out and the front is at 1.
  for (int i = 0; i <= 600; ++i) ring.Append(snapshot, kNsPerSecond / 2);
  snapshot.physicalTotalBytes = core::MakeMetricReadingFromUnsigned(1, {});
  ring.Append(snapshot, 0);
  EXPECT_EQ(ring.Samples().size(), 600U);
  EXPECT_EQ(ring.Samples().front().t, 1);
  EXPECT_EQ(ring.Samples().back().t, 300);

  // A third core makes the series longer, so the old samples go and time starts again at 0,
  // whatever step is passed.
  ring.Append(WithCores(3), kNsPerSecond);
  ASSERT_EQ(ring.Samples().size(), 1U);
  EXPECT_EQ(ring.Samples().back().t, 0);
}

TEST(TraceRecording, StopsAtEachLimitWithATraceThatReadsBack) {
  // The cases end at a count of samples, at seven days (steps of 302'400 seconds give 0, 302'400
  // and 604'800) and, with 256 cores, at the bulk of the samples, well before either of the other
  // two.
  const struct {
    int cores;
    std::int64_t stepNs;
    std::size_t samples;
  } cases[] = {{1, kNsPerSecond, 21'600}, {1, kNsPerSecond * 302'400, 3}, {256, kNsPerSecond, 2'244}};
  for (const auto& [cores, step_ns, samples] : cases) {
    core::SystemSnapshot snapshot = WithCores(cores);
    TraceRecording recording;
    ASSERT_FALSE(recording.Start(BuildTraceHeader(snapshot), "now"));
    while (recording.Append(snapshot)) snapshot.steadyTimeNs += step_ns;
    // Append turns false at the limit but leaves the recording active, so Finish can still hand
    // over the trace.
    EXPECT_TRUE(recording.IsActive() && recording.IsLimitReached());
    const std::optional<FlightRecorderTrace> trace = recording.Finish();
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->samples.size(), samples);
    EXPECT_TRUE(ParseTrace(SerializeTrace(*trace)).trace == trace);
  }
}

TEST(TraceRecording, RefusesWhatWouldSpoilTheTrace) {
  TraceRecording recording;
  EXPECT_TRUE(recording.Start(BuildTraceHeader(WithCores(257)), ""));
  EXPECT_FALSE(recording.IsActive());
  EXPECT_FALSE(recording.Start({}, ""));
  EXPECT_FALSE(recording.Append({}));
  EXPECT_FALSE(recording.Finish());

  const auto snapshot = tests::MakeFullMachineSnapshot();
  ASSERT_FALSE(recording.Start(BuildTraceHeader(*snapshot), ""));
  // Start returns what went wrong, so true is a refusal. The same empty header was accepted above;
  // here a recording is already running.
  EXPECT_TRUE(recording.Start({}, ""));
  EXPECT_TRUE(recording.Append(*snapshot));
  // The same snapshot carries the same time, and times within a trace have to rise.
  EXPECT_FALSE(recording.Append(*snapshot));
  EXPECT_FALSE(ValidateTrace(recording.Finish().value()));
}

TEST(TraceReplay, FollowsTheClockFromWhereItWasPlayed) {
  FlightRecorderTrace trace;
  for (int i = 0; i <= 100; ++i) trace.samples.push_back({.t = i * 0.5});
  TraceReplay replay(trace, L"");
  EXPECT_FALSE(replay.StepReplay(5000));

  // Seek takes a fraction of the whole: 0.5 of 50 seconds is 25, sample 50. After 499 ms the
  // sample at 25.5 is not yet due; after 1'000 ms the replay is at 26, sample 52.
  replay.Seek(0.5);
  replay.Play(10'000);
  EXPECT_FALSE(replay.StepReplay(10'499));
  EXPECT_TRUE(replay.StepReplay(11'000));
  EXPECT_EQ(replay.Index(), 52U);
  EXPECT_TRUE(replay.StepReplay(900'000));
  EXPECT_EQ(replay.Index(), 100U);
  EXPECT_FALSE(replay.IsPlaying());

  replay.Play(900'000);
  replay.StepReplay(900'500);
  EXPECT_EQ(replay.Index(), 1U);
  replay.SeekBy(-5);
  EXPECT_EQ(replay.Index(), 0U);
  EXPECT_FALSE(replay.IsPlaying());
}

}  // namespace
}  // namespace zorv::host
