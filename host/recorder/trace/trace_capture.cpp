/*
 * Reduces a system snapshot to the recorder's terms: a header that fixes the names and counts of
 * the series, and samples whose series are laid out to fit that header. The header is built first
 * and handed back in with each later snapshot, where readings are matched to it mostly by name. A
 * sensor or engine that moves, vanishes or appears later therefore cannot shift its neighbours.
 * Measured values pass a range check on the way into a sample, and one that fails becomes an
 * absent value. No state is kept between calls.
 */
#include "host/recorder/trace/trace_capture.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/hash/sha256.h"
#include "core/model/lowercase.h"
#include "core/telemetry/thermal_hotspot.h"

namespace zorv::host {
namespace {

using core::DeviceSnapshot;
using core::ReadingNumber;
using core::SystemSnapshot;
using NamedValue = std::pair<std::string, TraceValue>;
using NamedValues = std::vector<NamedValue>;

enum class CoreKind { kPerformance, kEfficiency };
enum class EngineClass { kGeneral, kMedia };

struct ThermalSensor {
  std::string key, name;
  TraceValue value;
};

// A number outside the valid range is dropped, not clamped, so the chart shows a gap instead of an
// invented reading. An absent value comes out absent whichever way the check answers.
TraceValue AsUtilization(TraceValue value) { return IsValidUtilization(value) ? value : std::nullopt; }
TraceValue AsTemperature(TraceValue value) { return IsValidTemperature(value) ? value : std::nullopt; }

// Those of one name stay in the order in which they were found.
NamedValues SortedByName(NamedValues values) {
  std::ranges::stable_sort(values, {}, &NamedValue::first);
  return values;
}

// Each value is taken once, so that two engines of one name each keep their own: the first found goes to the first
// place of that name, and so on.
TraceValues TakeValuesByName(const TraceNames& names, const NamedValues& sorted) {
  // Every place starts absent. A name that the snapshot lacks keeps that, so the result is as long
  // as the list of names.
  TraceValues series(names.size());
  std::vector<bool> taken(sorted.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The search lands on the first entry of the name, and the loop below it steps over those
    // already taken. For names 3D, Copy, 3D and sorted values 3D=10, 3D=20, Copy=5 the result is
    // 10, 5, 20.
    auto at =
        static_cast<std::size_t>(std::ranges::lower_bound(sorted, names[i], {}, &NamedValue::first) - sorted.begin());
    while (at < sorted.size() && taken[at] && sorted[at].first == names[i]) ++at;
    // Stepping past the last entry of a name ends on another name or at the end. In the example
    // above a third 3D would stop at Copy and stay absent.
    if (at < sorted.size() && sorted[at].first == names[i]) {
      taken[at] = true;
      series[i] = sorted[at].second;
    }
  }
  return series;
}

std::string LogicalProcessorLabel(const core::LogicalProcessorUtilization& processor) {
  std::string label = "CPU ";
  // Group 0 goes unmentioned: processor 5 is "CPU 5" there and "CPU 1:5" in group 1. Header and
  // samples must both take their labels from here, since the label is what joins them.
  if (processor.group != 0) label.append(std::to_string(processor.group)).append(":");
  return label.append(std::to_string(processor.number));
}

CoreKind KindOf(const core::LogicalProcessorUtilization& processor) {
  // Any class other than efficiency counts as performance, so each processor belongs to exactly
  // one of the two series.
  return processor.processorClass == core::ProcessorClass::kEfficiency ? CoreKind::kEfficiency : CoreKind::kPerformance;
}

// By label, sorted once for both kinds of core.
NamedValues CollectProcessorReadings(const SystemSnapshot& snapshot) {
  NamedValues readings;
  readings.reserve(snapshot.logicalProcessors.size());
  for (const auto& processor : snapshot.logicalProcessors) {
    readings.emplace_back(LogicalProcessorLabel(processor), AsUtilization(ReadingNumber(processor.busyPct)));
  }
  return SortedByName(std::move(readings));
}

// By label; for a header without labels, by position.
TraceValues BuildCoreSeries(const SystemSnapshot& snapshot, const NamedValues& readings, const TraceNames& labels,
                            std::uint64_t count, CoreKind kind) {
  if (count == 0) return {};
  // With a full set of labels the kind plays no part: the readings hold both kinds, and the label
  // alone finds the right one.
  if (labels.size() == count) return TakeValuesByName(labels, readings);
  TraceValues series;
  for (const auto& processor : snapshot.logicalProcessors) {
    if (KindOf(processor) == kind) series.push_back(AsUtilization(ReadingNumber(processor.busyPct)));
  }
  // By position, the header's count still decides the width. With a count of 8 and six matching
  // processors the last two places are absent; with ten, the last two are cut off.
  series.resize(count);
  return series;
}

// The first of its kind in snapshot order, or null. The pointer leads into the snapshot and must
// not outlive it.
const DeviceSnapshot* FirstDevice(const SystemSnapshot& snapshot, core::DeviceKind kind) {
  const auto found = std::ranges::find(snapshot.devices, kind, [](const auto& device) { return device.series.kind; });
  return found != snapshot.devices.end() ? &*found : nullptr;
}

bool IsMediaEngineName(const std::string& label) {
  constexpr std::string_view kWords[] = {"video", "encode", "decode", "codec", "media", "prores"};
  const std::string lowered = core::LowercaseString(label);
  // A match anywhere in the label is enough, so "Video Decode 0" is a media engine and "3D" is
  // not. The words must stay lowercase, as the label is lowered before the search.
  return std::ranges::any_of(kWords, [&](std::string_view word) { return lowered.find(word) != std::string::npos; });
}

TraceValues BuildEngineSeries(const DeviceSnapshot* device, const TraceNames& names, EngineClass engine_class) {
  if (!device) return TraceValues(names.size());
  NamedValues values;
  for (const core::GpuEngineReading& engine : device->engines) {
    // The same test that sorted the GPU's engines into the header's two lists picks them here. If
    // the two differed, an engine would be looked up in a list that does not name it.
    if (IsMediaEngineName(engine.label) == (engine_class == EngineClass::kMedia)) {
      values.emplace_back(engine.label, AsUtilization(ReadingNumber(engine.utilization)));
    }
  }
  return TakeValuesByName(names, SortedByName(std::move(values)));
}

std::string ThermalSensorKey(const core::MetricKey& metric) {
  constexpr char kUnitSeparator = 0x1F;
  // The separator keeps pairs apart that would otherwise run together, such as "ab" with "c" and
  // "a" with "bc". A key over the length limit gives way to its digest, which is the same for the
  // same sensor in every snapshot.
  const std::string key = metric.deviceId + kUnitSeparator + metric.metricId;
  return key.size() > kMaxTraceNameBytes ? "sha256:" + core::Sha256HexDigest(key) : key;
}

std::vector<ThermalSensor> CollectThermalSensors(const SystemSnapshot& snapshot) {
  std::vector<ThermalSensor> sensors;
  if (!snapshot.telemetry) return sensors;
  for (const core::HardwareMetricDescriptor& metric : snapshot.telemetry->metricDescriptors) {
    if (metric.group != core::HardwareMetricGroup::kTemperatures) continue;
    if (metric.unit != core::HardwareMetricUnit::kCelsius) continue;
    const core::HardwareMetricSample* sample = snapshot.telemetry->FindMetric(metric.key);
    // A sensor without a sample is still listed, with an absent value, so that the header can name
    // it and later samples can fill it.
    sensors.push_back({ThermalSensorKey(metric.key), metric.caption.empty() ? metric.key.metricId : metric.caption,
                       sample ? ReadingNumber(sample->reading) : std::nullopt});
  }
  return sensors;
}

TraceValues BuildThermalSeries(const SystemSnapshot& snapshot, const TraceHeader& header) {
  // Captions may repeat, so keys are preferred. A header that has names but no keys is matched by
  // name, where sensors of one name are told apart only by their order.
  const bool keyed = header.thermalSensorKeys.size() == header.thermalSensorNames.size();
  NamedValues values;
  for (ThermalSensor& sensor : CollectThermalSensors(snapshot)) {
    // The list belongs to this loop alone, so the chosen text can be moved out of it.
    values.emplace_back(std::move(keyed ? sensor.key : sensor.name), AsTemperature(sensor.value));
  }
  return TakeValuesByName(keyed ? header.thermalSensorKeys : header.thermalSensorNames,
                          SortedByName(std::move(values)));
}

TraceValue MemoryUsedPercent(const SystemSnapshot& snapshot) {
  const TraceValue used = ReadingNumber(snapshot.physicalInUseBytes);
  const TraceValue total = ReadingNumber(snapshot.physicalTotalBytes);
  // An absent total compares as less than zero, so this one test rules out both an absent and a
  // zero divisor. With 8 of 32 bytes in use the result is 25.
  return used && total > 0 ? AsUtilization(*used * 100 / *total) : std::nullopt;
}

std::string MachineName(const SystemSnapshot& snapshot) {
  const auto* system = snapshot.telemetry ? snapshot.telemetry->FindDevice(core::kSystemDeviceId) : nullptr;
  const bool named = system && !system->name.empty() && system->name != core::kUnnamedSystemDeviceName;
  return named ? system->name : "Unknown machine";
}

}  // namespace

TraceHeader BuildTraceHeader(const SystemSnapshot& snapshot, std::string_view platform) {
  TraceHeader header{.sourcePlatform = std::string(platform),
                     .machine = MachineName(snapshot),
                     .memoryTotalBytes = ReadingNumber(snapshot.physicalTotalBytes)};
  for (const auto& processor : snapshot.logicalProcessors) {
    (KindOf(processor) == CoreKind::kEfficiency ? header.efficiencyCoreLabels : header.performanceCoreLabels)
        .push_back(LogicalProcessorLabel(processor));
  }
  // Taking the counts from the label lists keeps the two equal, which ValidateTraceHeader demands
  // of labels that are present.
  header.performanceCoreCount = header.performanceCoreLabels.size();
  header.efficiencyCoreCount = header.efficiencyCoreLabels.size();

  if (const DeviceSnapshot* gpu = FirstDevice(snapshot, core::DeviceKind::kGpu)) {
    for (const core::GpuEngineReading& engine : gpu->engines) {
      (IsMediaEngineName(engine.label) ? header.mediaEngineNames : header.gpuEngineNames).push_back(engine.label);
    }
  }
  if (const DeviceSnapshot* npu = FirstDevice(snapshot, core::DeviceKind::kNpu)) {
    header.npuDetail = npu->name;
    header.npuActiveResidency = core::ReadingValue(npu->extraFlag).value_or(false);
    for (const core::GpuEngineReading& engine : npu->engines) header.npuEngineNames.push_back(engine.label);
  }
  // Names and keys are added in pairs. Their equal lengths are what later tells BuildThermalSeries
  // to match by key.
  for (ThermalSensor& sensor : CollectThermalSensors(snapshot)) {
    header.thermalSensorNames.push_back(std::move(sensor.name));
    header.thermalSensorKeys.push_back(std::move(sensor.key));
  }
  return header;
}

TraceSample BuildTraceSample(const SystemSnapshot& snapshot, const TraceHeader& header, double t) {
  const DeviceSnapshot* gpu = FirstDevice(snapshot, core::DeviceKind::kGpu);
  const DeviceSnapshot* npu = FirstDevice(snapshot, core::DeviceKind::kNpu);
  // Sorted once here and looked up by both core series below.
  const NamedValues processors = CollectProcessorReadings(snapshot);
  TraceSample sample{.t = t,
                     .performanceCores = BuildCoreSeries(snapshot, processors, header.performanceCoreLabels,
                                                         header.performanceCoreCount, CoreKind::kPerformance),
                     .efficiencyCores = BuildCoreSeries(snapshot, processors, header.efficiencyCoreLabels,
                                                        header.efficiencyCoreCount, CoreKind::kEfficiency),
                     .gpuEngines = BuildEngineSeries(gpu, header.gpuEngineNames, EngineClass::kGeneral),
                     .npuEngines = BuildEngineSeries(npu, header.npuEngineNames, EngineClass::kGeneral),
                     .mediaEngines = BuildEngineSeries(gpu, header.mediaEngineNames, EngineClass::kMedia),
                     .memory = MemoryUsedPercent(snapshot),
                     .thermalHotspot = AsTemperature(ReadingNumber(core::ThermalHotspotReading(snapshot))),
                     .thermalSensors = BuildThermalSeries(snapshot, header)};
  if (gpu) sample.gpu = AsUtilization(ReadingNumber(gpu->utilizationPct));
  if (npu) {
    const TraceValue activity = ReadingNumber(npu->activityPct);
    // Activity wins whenever it is present, even at zero. The choice comes before the range check,
    // so an invalid activity gives an absent value and does not fall back to utilization.
    sample.npu = AsUtilization(activity ? activity : ReadingNumber(npu->utilizationPct));
  }
  return sample;
}

}  // namespace zorv::host
