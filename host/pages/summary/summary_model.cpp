/*
 * Turns a snapshot, the device rows and the graph history into the figures and ready texts that a
 * painter can show. BuildSummaryModel finds the processor and memory devices once and passes them
 * to the helpers, which put a dash, a placeholder or an empty text where a source is absent. The
 * functions after it serve what changes between snapshots: the banner's load at a chosen time and
 * the range of the memory graph. Percentages stay unscaled in the model, and the processor's scale
 * factor is applied only as a text is made.
 */
#include "host/pages/summary/summary_model.h"

#include <algorithm>
#include <cmath>

#include "host/history/canonical_metrics.h"
#include "host/history/series_builder.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using core::DeviceKind;
using core::DeviceSnapshot;

// The result points into `devices` and lasts no longer than what the span refers to. Null means
// that there is no such device, which the callers test for.
const DeviceSnapshot* FirstOfKind(std::span<const DeviceSnapshot> devices, DeviceKind kind) {
  const auto found = std::ranges::find(devices, kind, [](const DeviceSnapshot& device) { return device.series.kind; });
  return found == devices.end() ? nullptr : &*found;
}

std::optional<double> Utilization(const DeviceSnapshot* device) {
  return device ? core::ReadingNumber(device->utilizationPct) : std::nullopt;
}

std::optional<double> BusiestGpu(std::span<const DeviceSnapshot> devices) {
  std::optional<double> busiest;
  for (const DeviceSnapshot& device : devices) {
    // An empty optional compares less than any number, so a GPU without a reading never displaces
    // one that has it, and the result is empty only if no GPU has a reading.
    if (device.series.kind == DeviceKind::kGpu) busiest = std::max(busiest, Utilization(&device));
  }
  return busiest;
}

constexpr double kWidestGigahertz = 9.9;

MeterReading PercentMeter(std::optional<double> percent) {
  return {percent, FormatOptionalPercent(percent), FormatPercent(100)};
}

std::wstring FormatGigahertz(const core::SystemSnapshot* snapshot, std::wstring_view unit) {
  const std::optional<double> hertz = snapshot ? core::ReadingNumber(CanonicalCpuFrequency(*snapshot)) : std::nullopt;
  return hertz ? FormatFixed(*hertz / 1e9, 1, unit) : kDash;
}

ProcessorSummary SummarizeProcessor(const SummarySources& sources, const DeviceSnapshot* device) {
  // The factor goes into the labels and not into the graph's values: with a factor of 1.5 they
  // read 150%, 75% and 0%.
  const auto percent_label = [&](double percent) { return FormatFixed(percent * sources.cpuScaleFactor, 0, L"%"); };
  ProcessorSummary summary{
      .scaleFactor = sources.cpuScaleFactor,
      .percentLabels = {percent_label(100), percent_label(50), percent_label(0)},
      .temperatureLabels = {FormatTemperatureWhole(kFullScaleCelsius), FormatTemperatureWhole(kFullScaleCelsius / 2),
                            FormatTemperatureWhole(0)},
      .countText = TranslateText(L"Collecting processor data")};
  if (device) summary.series = device->series;
  if (const core::SystemSnapshot* snapshot = sources.snapshot) {
    summary.countText = FormatPlaceholders(L"%1 logical processors", {FormatInt(snapshot->logicalProcessorCount)});
    summary.speedText =
        FormatLabeledReading({N_(L"Speed %1"), N_(L"Speed: %1")}, CanonicalCpuFrequency(*snapshot), FormatFrequency);
  }
  return summary;
}

MemorySummary SummarizeMemory(const core::SystemSnapshot* snapshot, const DeviceSnapshot* device) {
  MemorySummary summary;
  // The device and the snapshot are tested apart, as either can be missing; the texts that would
  // come from a missing one stay empty.
  if (device) {
    summary.series = device->series;
    summary.totalBytes = core::ReadingNumber(device->capacityBytes);
    summary.usageText = FormatReadingBytes(device->usedBytes) + L" / " + FormatReadingBytes(device->capacityBytes);
  }
  if (snapshot) {
    const CanonicalSystemReadings readings = CanonicalSystemReadingsOf(*snapshot);
    summary.availableText =
        FormatLabeledReading({N_(L"Available %1"), N_(L"Available: %1")}, readings.physicalAvailableBytes, FormatBytes);
    summary.cachedText = FormatLabeledReading({N_(L"Cached %1"), N_(L"Cached: %1")}, readings.cachedBytes, FormatBytes);
    summary.swapText = FormatLabeledReading({N_(L"Swap %1"), N_(L"Swap: %1")}, readings.swapUsedBytes, FormatBytes);
  }
  return summary;
}

std::optional<double> ValueAtTime(const HistorySeries& history, std::int64_t time) {
  // Times before the first sample have no value, rather than borrowing the nearest one. The test
  // for an empty history has to come first, as front() needs a sample.
  if (history.empty() || time < history.front().time) return std::nullopt;
  return NearestHistorySample(history, time)->value;
}

// The sample that the graph is gliding towards counts too, or the line would be cut off until it had arrived.
std::optional<PercentRange> VisibleExtremes(const HistorySeries& history, const GraphTimeAxis& axis, int width) {
  std::optional<PercentRange> extremes;
  // The binary search needs the history in ascending order of time. Samples without a value are
  // passed over below, and if no visible one has a value the result is empty.
  auto sample = std::ranges::lower_bound(history, GraphWindowStart(axis, width), {}, &HistorySample::time);
  for (; sample != history.end(); ++sample) {
    if (const std::optional<double>& value = sample->value) {
      const PercentRange known = extremes.value_or(PercentRange{*value, *value});
      extremes = {std::min(known.low, *value), std::max(known.high, *value)};
    }
    // Tested after the sample has been counted, so the first one at or past `now` is included.
    // With now at 100 and samples at 98, 106 and 114, the one at 106 counts and the one at 114
    // does not.
    if (sample->time >= axis.now) break;
  }
  return extremes;
}

}  // namespace

SummaryModel BuildSummaryModel(const SummarySources& sources) {
  const DeviceSnapshot* processor = FirstOfKind(sources.devices, DeviceKind::kCpu);
  const DeviceSnapshot* memory = FirstOfKind(sources.devices, DeviceKind::kMemory);
  const std::optional<double> celsius = sources.graphs.ThermalHotspot().celsius;
  return {.bannerClock = FormatGigahertz(sources.snapshot, L"GHZ"),
          .cpuMeter = PercentMeter(Utilization(processor)),
          .clockMeter = {sources.clockLevel, FormatGigahertz(sources.snapshot, L"G"),
                         FormatFixed(kWidestGigahertz, 1, L"G")},
          .temperatureMeter = {TemperatureLevel(celsius), celsius ? FormatTemperatureWhole(*celsius) : kDash,
                               FormatTemperatureWhole(kFullScaleCelsius)},
          .gpuMeter = PercentMeter(BusiestGpu(sources.devices)),
          .memoryMeter = PercentMeter(Utilization(memory)),
          .processor = SummarizeProcessor(sources, processor),
          .memory = SummarizeMemory(sources.snapshot, memory),
          .tiles = BuildDeviceTiles(sources.devices, sources.graphs,
                                    sources.snapshot ? sources.snapshot->telemetry.get() : nullptr)};
}

std::wstring FormatPercentCompact(std::optional<double> percent) {
  if (!percent || !std::isfinite(*percent)) return kDash;
  const double value = std::max(*percent, 0.0);
  // Rounding to tenths comes before the choice of format, or 9.96 would pass as below ten and show
  // as 10.0%. Here it becomes 100 tenths and shows as 10%, while 9.94 becomes 99 and shows as
  // 9.9%.
  const double tenths = std::round(value * 10);
  return tenths < 100 ? FormatFixed(tenths / 10, 1, L"%") : FormatFixed(std::round(value), 0, L"%");
}

std::wstring ProcessorBannerPercent(const SummaryModel& model, const GraphHistory& graphs,
                                    std::optional<std::int64_t> time) {
  const ProcessorSummary& processor = model.processor;
  const std::optional<double> percent =
      time && processor.series ? ValueAtTime(graphs.Series(*processor.series), *time) : model.cpuMeter.percent;
  return percent ? FormatPercentCompact(*percent * processor.scaleFactor) : kDash;
}

PercentRange ZoomedMemoryRange(const HistorySeries& history, double total_bytes, const GraphTimeAxis& axis, int width) {
  constexpr double kSmallestSpanBytes = 256 << 20;
  constexpr double kPaddingShare = 0.18;
  // The default range of 0 to 100 serves until there is something to zoom in on. The test of the
  // total also guards the division below.
  if (total_bytes <= 0 || axis.now == 0 || width <= 0) return {};
  const std::optional<PercentRange> seen = VisibleExtremes(history, axis, width);
  if (!seen) return {};

  // The smallest span is 256 MiB as a share of all memory, within limits: 1.5625% of 16 GiB, but
  // 10% of 1 GiB, where the plain share would be 25%. Without it, tiny changes would fill the
  // whole graph.
  const double smallest_span = std::clamp(kSmallestSpanBytes / total_bytes * 100, 0.02, 10.0);
  const double spread = seen->high - seen->low;
  const double padding = std::max(spread * kPaddingShare, smallest_span / 4);
  const double span = std::clamp(spread + 2 * padding, smallest_span, 100.0);
  // Centres the span on what was seen, then shifts it to stay within 0 and 100. With 16 GiB and
  // use between 40% and 41%, the padding is 0.39, the span 1.78 and the range about 39.61 to
  // 41.39. As the span is at most 100, the upper bound of this clamp cannot fall below zero.
  const double low = std::clamp((seen->low + seen->high - span) / 2, 0.0, 100 - span);
  return {low, low + span};
}

}  // namespace zorv::host
