/*
 * Turns accepted snapshots into one sample per series, with one graph time for the whole pass, and
 * trims the series to a length set by graph width and a byte budget. Ingestion fixes the graph
 * time first, judges breaks against the previous snapshot, then appends through Ingest and drops
 * series that got no sample. Per-processor samples lie in a store shared by the series, so
 * whatever removes a sample must also release its part there.
 */
#include "host/history/graph_history.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "core/model/printf.h"
#include "core/model/saturating.h"
#include "core/telemetry/thermal_hotspot.h"
#include "host/history/canonical_metrics.h"
#include "host/history/combined_devices.h"
#include "host/history/simulation.h"

namespace zorv::host {
namespace {

using core::DeviceKind;
using core::DeviceSnapshot;

constexpr std::uint64_t kNarrowestWidth = 2048, kWidestWidth = 8196, kWidthMargin = 4;
constexpr std::uint64_t kSpareSamples = 512;
// Ceilings, checked against the real sizes just below, so that estimates count a stored sample in
// full. Enlarging a struct past them stops the build.
constexpr std::uint64_t kBytesPerSample = 144, kBytesPerCoreSample = 48;
constexpr std::uint64_t kSyntheticSeriesCount = 5;  // three combined rows, power and thermals
constexpr std::int64_t kShortestSampleGapNs = 30 * core::kNsPerMillisecond;
constexpr std::int64_t kPixelsPerHeldRefresh = 4;
constexpr double kIntervalsInABreak = 4.25;
constexpr double kLeastThroughputScale = 65536;

static_assert(sizeof(HistorySample) <= kBytesPerSample && sizeof(CoreSample) <= kBytesPerCoreSample);

// For times and durations, which are never negative.
std::int64_t AddTime(std::int64_t time, std::int64_t duration) {
  // Lowering `time` before the addition makes the sum stop at the largest value where it would
  // overflow.
  return std::min(time, std::numeric_limits<std::int64_t>::max() - duration) + duration;
}

std::uint64_t BytesFor(std::uint64_t samples, std::uint64_t core_samples) {
  return samples * kBytesPerSample + core_samples * kBytesPerCoreSample;
}

HotspotSummary SummarizeHotspot(const core::SystemSnapshot& snapshot) {
  const core::ThermalHotspot hotspot = core::FindThermalHotspot(snapshot);
  const std::optional<double> celsius = core::ReadingNumber(hotspot.reading);
  if (!celsius || !hotspot.device || !hotspot.descriptor) return {};
  return {celsius, hotspot.device->deviceClass, hotspot.descriptor->caption};
}

// Disk counters now and then leave out the active time. The rates tell an idle disk from one that is still working.
std::optional<double> InferDiskActivity(const HistorySample& sample, const HistorySeries& earlier) {
  // With traffic, the last value of the series is repeated: after 40, rates of 1000 and 0 give 40
  // again. A missing rate, or no earlier sample, gives no value.
  if (!sample.readOrReceiveRate || !sample.writeOrSendRate) return std::nullopt;
  if (*sample.readOrReceiveRate == 0 && *sample.writeOrSendRate == 0) return 0;
  return earlier.empty() ? std::nullopt : earlier.back().value;
}

}  // namespace

std::uint64_t GraphHistoryWidthLimit(int widest_monitor) {
  // The margin is added before the limits apply: 1920 gives 2048, 3840 gives 3844. An unknown
  // width, zero or less, takes the widest.
  return widest_monitor <= 0 ? kWidestWidth : std::clamp(widest_monitor + kWidthMargin, kNarrowestWidth, kWidestWidth);
}

std::uint64_t GraphHistoryLength(const GraphExtent& extent) {
  const std::uint64_t width = std::clamp(extent.widthLimit, kNarrowestWidth, kWidestWidth);
  const std::uint64_t pixels = std::clamp(extent.pixelsPerUpdate, 1, 32);
  const std::uint64_t quarter_widths = extent.compressed ? std::clamp(extent.multiplier, 4, 63) : 4;
  // Rounds up to the updates that fill a width, then scales in quarters: 2048 at 3 pixels gives
  // 683, a compressed multiplier of 8 makes that 1366, and the spare samples bring it to 1878.
  return (width + pixels - 1) / pixels * quarter_widths / 4 + kSpareSamples;
}

std::int64_t GraphPixelInterval(std::int64_t sampling_interval_ns, int pixels_per_update) {
  return std::max<std::int64_t>(1, sampling_interval_ns / std::max(1, pixels_per_update));
}

// One accepted snapshot on its way into the series.
class GraphHistory::Ingest {
 public:
  // last_graph_time_ must already be this snapshot's, since each sample made here starts as a copy
  // of blank_ and takes its time and break mark from it.
  Ingest(GraphHistory& history, const core::SystemSnapshot& snapshot, bool break_before)
      : history_(history), snapshot_(snapshot), blank_{.time = history.last_graph_time_, .breakBefore = break_before} {}

  void Run(const IngestOptions& options) {
    std::vector<DeviceSnapshot> rows = CanonicalDeviceRows(snapshot_);
    SimulateGpus(rows, options.simulatedGpuCount);
    // Set before the first Append, which trims by it. Simulated rows are in by now and count
    // towards the estimate.
    retention_ = history_.RetentionFor(options.extent, EstimateBytesPerUpdate(rows));

    for (DeviceSnapshot& row : rows) {
      DropOldReadings(row);
      IngestDevice(row);
    }
    // Comes after the loop, because the sums must see rows already stripped of old readings.
    for (const DeviceKind kind : kCombinableKinds) {
      if (options.combined.Has(kind)) IngestCombinedSeries(rows, kind);
    }
    // Added even without a value, since the sample is what keeps the series from being dropped as
    // vanished.
    IngestValue(CpuPowerSeriesKey(), Current(system_.packagePowerW));
    IngestValue(ThermalsSeriesKey(), history_.hotspot_.celsius);
  }

 private:
  template <typename T>
  std::optional<double> Current(const core::Reading<T>& reading) const {
    return core::CurrentReadingNumber(reading, snapshot_.sequence, snapshot_.steadyTimeNs);
  }

  // A graph shows only what was measured at its time, and so does a sum of graphs.
  void DropOldReadings(DeviceSnapshot& row) const {
    // The test is whether there is a value, not what it is, so a current reading of 0 stays.
    const auto drop = [this](auto&... readings) { ((Current(readings) ? void() : readings.value.reset()), ...); };
    drop(row.utilizationPct, row.readRate, row.writeRate, row.dedicatedMemoryBytes, row.sharedMemoryBytes);
    for (core::GpuEngineReading& engine : row.engines) drop(engine.utilization);
  }

  std::uint64_t EstimateBytesPerUpdate(const std::vector<DeviceSnapshot>& rows) const {
    std::uint64_t series = rows.size() + kSyntheticSeriesCount;
    for (const DeviceSnapshot& row : rows) series += row.series.kind == DeviceKind::kGpu ? row.engines.size() : 0;
    const std::uint64_t bytes = BytesFor(series, system_.logicalProcessors.size());
    // A quarter is added as a margin. With 35 series and 16 processors, 5040 + 768 = 5808 bytes
    // become 7260.
    return bytes + bytes / 4;
  }

  void IngestDevice(const DeviceSnapshot& row) {
    // Checked before anything is stored: processor samples added for a sample that is then refused
    // would never be released.
    Track* track = TrackAwaitingSample(row.series);
    if (!track) return;
    HistorySample sample = blank_;
    sample.value = core::ReadingNumber(row.utilizationPct);
    sample.readOrReceiveRate = core::ReadingNumber(row.readRate);
    sample.writeOrSendRate = core::ReadingNumber(row.writeRate);
    sample.dedicatedMemory = core::ReadingNumber(row.dedicatedMemoryBytes);
    sample.sharedMemory = core::ReadingNumber(row.sharedMemoryBytes);

    const DeviceKind kind = row.series.kind;
    // The track must still end with the earlier sample here, so this precedes Append.
    if (kind == DeviceKind::kStorage && !sample.value) sample.value = InferDiskActivity(sample, track->samples);
    if (kind == DeviceKind::kCpu) AddProcessorDetail(sample);
    Append(*track, sample);

    if (kind != DeviceKind::kGpu) return;
    for (const core::GpuEngineReading& engine : row.engines) {
      IngestValue(GpuEngineSeriesKey(engine), core::ReadingNumber(engine.utilization));
    }
  }

  void AddProcessorDetail(HistorySample& sample) {
    sample.kernelPercent = Current(system_.cpuKernelPct);
    sample.hotspotCelsius = history_.hotspot_.celsius;
    for (const core::LogicalProcessorUtilization& processor : system_.logicalProcessors) {
      history_.cores_.Append(sample, {processor.group, processor.number, processor.numaNode, processor.processorClass,
                                      Current(processor.busyPct), Current(processor.kernelPct)});
    }
  }

  void IngestCombinedSeries(const std::vector<DeviceSnapshot>& rows, DeviceKind kind) {
    if (const auto combined = BuildCombinedDeviceRow(rows, kind)) IngestDevice(*combined);
  }

  void IngestValue(const core::SeriesKey& key, std::optional<double> value) {
    Track* track = TrackAwaitingSample(key);
    if (!track) return;
    HistorySample sample = blank_;
    sample.value = value;
    Append(*track, sample);
  }

  // Null for a series that has had its sample: simulated GPUs share the engines of the real one.
  Track* TrackAwaitingSample(const core::SeriesKey& key) {
    // An unknown key gets an empty track, which the callers fill at once. Graph times only rise,
    // so an equal time means a sample from this pass.
    Track& track = history_.tracks_[key];
    return track.samples.empty() || track.samples.back().time != blank_.time ? &track : nullptr;
  }

  void Append(Track& track, const HistorySample& sample) {
    UpdateRatePeaks(track.peaks, sample);
    track.samples.push_back(sample);
    history_.TrimHistorySeries(track, retention_);
  }

  GraphHistory& history_;
  const core::SystemSnapshot& snapshot_;
  const HistorySample blank_;
  const CanonicalSystemReadings system_ = CanonicalSystemReadingsOf(snapshot_);
  Retention retention_;
};

bool GraphHistory::IngestSnapshotHistory(const core::SystemSnapshot& snapshot, const IngestOptions& options) {
  if (!NoteGraphSampleTime(snapshot.steadyTimeNs, options)) return false;

  const std::int64_t interval =
      snapshot.intervalNs > 0 ? snapshot.intervalNs : core::CadenceInterval(core::UpdateSpeed::kNormal);
  // Compares with the previous snapshot, so it must run before the time and interval below are
  // overwritten.
  const bool break_before = StartsBreak(snapshot, interval, options);
  last_snapshot_time_ = snapshot.steadyTimeNs;
  last_sample_interval_ = interval;
  logical_processor_count_ = snapshot.logicalProcessors.size();
  hotspot_ = SummarizeHotspot(snapshot);

  Ingest(*this, snapshot, break_before).Run(options);
  DropVanishedSeries();
  return true;
}

void GraphHistory::ResizeGraphHistory(const GraphExtent& extent) {
  // Counts the series actually held. Samples already trimmed do not come back when the extent
  // grows.
  const Retention retention = RetentionFor(extent, BytesFor(tracks_.size(), logical_processor_count_));
  for (auto& [key, track] : tracks_) TrimHistorySeries(track, retention);
}

const HistorySeries& GraphHistory::Series(const core::SeriesKey& key) const {
  static const HistorySeries kNone;
  const auto found = tracks_.find(key);
  return found == tracks_.end() ? kNone : found->second.samples;
}

SeriesRatePeaks GraphHistory::RatePeaks(const core::SeriesKey& key) const {
  const auto found = tracks_.find(key);
  return found == tracks_.end() ? SeriesRatePeaks{} : found->second.peaks;
}

double GraphHistory::RunningScaleMax(const core::SeriesKey& key, double value) const {
  double& maximum = scale_maxima_[key];
  // The scale does not shrink while its series lives: 1000 gives 65536, 200000 then gives 200000,
  // and a later 1000 still gives 200000.
  maximum = std::max({kLeastThroughputScale, maximum, value});
  return maximum;
}

std::int64_t GraphHistory::GraphTimeOf(std::int64_t steady_time_ns) const {
  return AddTime(steady_time_ns, graph_time_offset_);
}

std::uint64_t GraphHistory::GraphHistorySampleCount() const {
  std::uint64_t count = 0;
  for (const auto& [key, track] : tracks_) count += track.samples.size();
  return count;
}

std::uint64_t GraphHistory::BytesHeld() const { return BytesFor(GraphHistorySampleCount(), cores_.Size()); }

bool GraphHistory::NoteGraphSampleTime(std::int64_t steady_time_ns, const IngestOptions& options) {
  if (steady_time_ns <= 0) return false;
  if (options.refreshHeld && last_graph_time_ != 0) {
    // Samples now come far faster than the graph scrolls, so its time is pushed ahead to give each one room.
    const std::int64_t pixel = GraphPixelInterval(options.samplingIntervalNs, options.extent.pixelsPerUpdate);
    const std::int64_t earliest = AddTime(last_graph_time_, kPixelsPerHeldRefresh * pixel);
    // With 1000 ms and 4 pixels per update, a pixel is 250 ms, so samples lie at least 1000 ms
    // apart. For one taken 100 ms after the last, the offset grows by 900 ms. It is not lowered
    // again here, so graph time does not run back when the hold ends.
    graph_time_offset_ = std::max(graph_time_offset_, earliest - steady_time_ns);
  }

  const std::int64_t time = GraphTimeOf(steady_time_ns);
  if (time <= last_graph_time_) return false;
  // A pass that starts a little late makes the next one look early; that must not cost a sample.
  const std::int64_t shortest_gap =
      std::max(options.samplingIntervalNs - options.samplingIntervalNs / 10, kShortestSampleGapNs);
  // At 1000 ms the limit is 900: a sample after 950 ms is taken, one after 850 is not. Held
  // refreshes skip this, as their times have just been pushed apart.
  if (!options.refreshHeld && last_graph_time_ != 0 && time - last_graph_time_ < shortest_gap) return false;
  last_graph_time_ = time;
  return true;
}

bool GraphHistory::StartsBreak(const core::SystemSnapshot& snapshot, std::int64_t interval_ns,
                               const IngestOptions& options) const {
  if (last_snapshot_time_ == 0 || snapshot.steadyTimeNs <= last_snapshot_time_) return false;
  const std::int64_t gap = snapshot.steadyTimeNs - last_snapshot_time_;
  // The longer interval counts, so going from 5000 ms to 1000 ms makes no break: the last slow gap
  // of 5000 exceeds 4250 but not 21250.
  const std::int64_t cadence = std::max(interval_ns, last_sample_interval_);
  const double threshold = kIntervalsInABreak * static_cast<double>(cadence);
  // Measured in steady time, so a growing graph-time offset cannot cause a break.
  if (static_cast<double>(std::max(gap, snapshot.elapsedNs)) <= threshold) return false;

  if (options.logBreak) {
    const auto ms = [](std::int64_t ns) { return static_cast<long long>(ns / core::kNsPerMillisecond); };
    options.logBreak(core::Printf(
        "graph break before snapshot #%llu: %lld ms since the previous sample, collection interval %lld ms, "
        "cadence %lld ms",
        static_cast<unsigned long long>(snapshot.sequence), ms(gap), ms(snapshot.elapsedNs), ms(cadence)));
  }
  return true;
}

GraphHistory::Retention GraphHistory::RetentionFor(const GraphExtent& extent, std::uint64_t bytes_per_update) const {
  const std::uint64_t affordable = kGraphHistoryByteBudget / std::max<std::uint64_t>(1, bytes_per_update);
  // Two samples are kept even when the budget affords fewer. The upper limit is at least 576, so
  // the bounds cannot cross.
  const std::uint64_t capacity = std::clamp<std::uint64_t>(affordable, 2, GraphHistoryLength(extent));
  const std::uint64_t span = core::SaturatingMultiply(last_sample_interval_, capacity);
  // The capacity as time: 2560 samples at 1000 ms span 2560 s, so at graph time 3000 s the cutoff
  // is 440 s. A span that covers all time so far gives 0, which also keeps a saturated span out of
  // the signed subtraction.
  const bool reaches_start = std::cmp_greater_equal(span, last_graph_time_);
  return {capacity, reaches_start ? 0 : last_graph_time_ - static_cast<std::int64_t>(span)};
}

void GraphHistory::TrimHistorySeries(Track& track, const Retention& retention) {
  HistorySeries& samples = track.samples;
  bool lost_peak = false;
  while (samples.size() > retention.capacity || (!samples.empty() && samples.front().time < retention.cutoff)) {
    // Peaks are rebuilt only if a removed sample reached one, which spares a scan of the series on
    // most trims. Processor samples are released while front() still exists.
    lost_peak = lost_peak || SampleReachesRatePeaks(track.peaks, samples.front());
    cores_.ReleaseCoreSamples(samples.front());
    samples.pop_front();
  }
  if (!lost_peak) return;
  track.peaks = {};
  for (const HistorySample& sample : samples) UpdateRatePeaks(track.peaks, sample);
}

void GraphHistory::DropVanishedSeries() {
  // A series that got a sample in this pass ends at last_graph_time_, with or without a value.
  std::erase_if(tracks_, [this](const auto& entry) {
    const HistorySeries& samples = entry.second.samples;
    if (!samples.empty() && samples.back().time == last_graph_time_) return false;
    for (const HistorySample& sample : samples) cores_.ReleaseCoreSamples(sample);
    return true;
  });
  // Runs second, as it looks up which tracks are left.
  std::erase_if(scale_maxima_, [this](const auto& entry) { return !tracks_.contains(entry.first); });
}

}  // namespace zorv::host
