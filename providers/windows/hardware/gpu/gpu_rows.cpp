/*
 * Turns the gathered GPU sources into device rows, extra metrics and a utilisation for each
 * process. BuildGpuRows starts a row from the DXCore data, lays the performance counters over it
 * where its LUID has any, passes it to the merge of a matched NVML or ADLX device, and then writes
 * the adapter's extra metrics. The order counts: the memory counter fills only readings that
 * DXCore left without a value. Missing data shows in a row as a reading with a status, such as
 * pending, unsupported, failed or not applicable.
 */
#include "providers/windows/hardware/gpu/gpu_rows.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/utf.h"
#include "providers/windows/hardware/gpu/gpu_vendor_merge.h"
#include "providers/windows/hardware/telemetry_metric.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;
using enum core::HardwareMetricGroup;
using enum core::HardwareMetricUnit;
// Marks the capacities and the maximum clocks; the definitions that leave it out take the defaults
// of MetricDefinition.
constexpr auto kFixed = core::HardwareMetricValueKind::kFixed;

// The frame builder derives all the other metrics from the rows.
constexpr MetricDefinition kLocalCapacity = {"accelerator.memory.local.capacity_bytes",
                                             "Dedicated memory capacity",
                                             "Accelerator local memory capacity",
                                             "DXCore DedicatedAdapterMemory property",
                                             kMemory,
                                             kBytes,
                                             kFixed,
                                             false};
constexpr MetricDefinition kNonLocalCapacity = {"accelerator.memory.nonlocal.capacity_bytes",
                                                "Shared memory capacity",
                                                "Accelerator non-local memory capacity",
                                                "DXCore SharedSystemMemory property",
                                                kMemory,
                                                kBytes,
                                                kFixed,
                                                false};
constexpr MetricDefinition kLocalResident = {"accelerator.memory.local.resident_bytes",
                                             "Dedicated memory used",
                                             "Accelerator local memory resident",
                                             "DXCore AdapterMemoryUsageBytes dedicated resident",
                                             kMemory,
                                             kBytes};
constexpr MetricDefinition kNonLocalResident = {"accelerator.memory.nonlocal.resident_bytes",
                                                "Shared memory used",
                                                "Accelerator non-local memory resident",
                                                "DXCore AdapterMemoryUsageBytes shared resident",
                                                kMemory,
                                                kBytes};
// This metric and the NPU clocks below are added for NPUs alone; a GPU's temperature and clocks go
// into row.gpu instead.
constexpr MetricDefinition kNpuTemperature = {"npu.temperature.main_c",           "NPU temperature", "NPU main sensor",
                                              "DXCore AdapterTemperatureCelsius", kTemperatures,     kCelsius};
// HighestEngineClocks has already taken the maximum, so an NPU has one value here however many
// engines it has.
constexpr MetricDefinition kNpuEngineClock = {
    "npu.clock.engine_hz",
    "NPU engine clock",
    "NPU engine domains",
    "Maximum current DXCore AdapterEngineFrequencyHertz across physical adapters and engines",
    kClocks,
    kHertz};
constexpr MetricDefinition kNpuEngineClockMaximum = {
    "npu.clock.engine_maximum_hz",
    "Maximum NPU engine clock",
    "NPU engine domains supported maximum",
    "Maximum DXCore engine maxFrequency across physical adapters and engines",
    kClocks,
    kHertz,
    kFixed,
    false};
constexpr MetricDefinition kNpuMemoryClock = {
    "npu.clock.memory_hz",
    "NPU memory clock",
    "NPU memory domains",
    "Maximum current DXCore AdapterMemoryFrequencyHertz across physical adapters",
    kClocks,
    kHertz};
constexpr MetricDefinition kNpuMemoryClockMaximum = {"npu.clock.memory_maximum_hz",
                                                     "Maximum NPU memory clock",
                                                     "NPU memory domains supported maximum",
                                                     "Maximum DXCore memory maxFrequency across physical adapters",
                                                     kClocks,
                                                     kHertz,
                                                     kFixed,
                                                     false};

// Keyed by the lower-case type that GpuCounterFold stores, so the case used in the counter's name
// doesn't matter.
constexpr std::pair<std::string_view, std::string_view> kEngineLabels[] = {
    {"3d", "3D"},
    {"copy", "Copy"},
    {"videodecode", "Video decode"},
    {"videoencode", "Video encode"},
    {"videoprocessing", "Video processing"},
    {"compute", "Compute"},
    {"gsc", "Security"},
    {"", "Other"},
};

// Made once in BuildGpuRows and shared by all the rows of a pass.
struct Provenances {
  core::Provenance adapter;  // properties, counters and texts
  core::Provenance state;    // the driver's runtime states
};

// The status in otherwise explains why there is no value; the provenance goes along either way.
template <typename T>
core::Reading<T> ReadingOr(const std::optional<T>& value, ReadingStatus otherwise, const core::Provenance& provenance) {
  if (!value) return core::MakeMetricReadingWithStatus(otherwise, provenance);
  return core::MakeReading(*value, provenance);
}

// Has three outcomes: a value, kFailed when the state is supported but gave nothing, and
// kUnsupported when the driver lacks it. One physical adapter that can't be read is enough for
// kFailed, as the readers give no partial results.
template <typename T>
core::Reading<T> StateReading(const AdapterState<T>& state, const Provenances& from) {
  return ReadingOr(state.value, state.supported ? ReadingStatus::kFailed : ReadingStatus::kUnsupported, from.state);
}

// The kind comes first so that a GPU and an NPU with the same key count as two devices.
// BuildGpuRows uses this text both to fill the set of present devices and to look up their
// generations, so the two must stay alike.
std::string AppearanceId(const DxCoreAdapterInfo& adapter) {
  return std::to_string(static_cast<int>(adapter.kind)) + ":" + adapter.key;
}

// A type that isn't in the table gets a capital first letter, so "vr" becomes "Vr". The empty type
// matches the table's last entry and thus doesn't reach front(), which needs at least one
// character.
std::string EngineTypeLabel(std::string type) {
  for (const auto& [known_type, label] : kEngineLabels) {
    if (type == known_type) return std::string(label);
  }
  // A first character outside a to z, such as a digit, stays as it is.
  if (type.front() >= 'a' && type.front() <= 'z') type.front() += 'A' - 'a';
  return type;
}

void AddEngineRows(core::DeviceSnapshot& row, const GpuCounterSample& counters, const Provenances& from) {
  // Counted ahead of the rows, because the first engine of a type already has to know whether
  // others follow. The keys are views into the ids in enginePct, which outlive this map.
  std::map<std::wstring_view, int> engines_of_type;
  for (const auto& [engine, percent] : counters.enginePct) ++engines_of_type[engine.type];

  for (const auto& [engine, percent] : counters.enginePct) {
    std::string name = platform::ToUtf8(engine.type);
    // Taken from the bare type, before the physical adapter is appended to the name.
    std::string label = EngineTypeLabel(name);
    std::string number = std::to_string(engine.index);
    // Only physical adapters after the first are spelt out. Copy engine 3 on physical adapter 1 is
    // named "copy@physical-1" and, if it isn't the only copy engine, labelled "Copy 1:3"; on
    // physical adapter 0 it would be "copy" and "Copy 3".
    if (engine.physicalAdapter != 0) {
      const std::string physical_adapter = std::to_string(engine.physicalAdapter);
      name += "@physical-" + physical_adapter;
      number.insert(0, physical_adapter + ":");
    }
    if (engines_of_type[engine.type] > 1) label += " " + number;
    // Two engines of one type on the same physical adapter share a name, so the index has to go
    // along to tell them apart.
    row.engines.push_back({row.series, std::move(name), engine.index, std::move(label),
                           core::MakeMetricReadingFromDouble(percent, from.adapter)});
  }
}

void SetMemory(core::DeviceSnapshot& row, const DxCoreAdapterInfo& adapter, const Provenances& from) {
  row.capacityBytes = ReadingOr(adapter.dedicatedMemoryBytes, ReadingStatus::kUnsupported, from.adapter);
  row.dedicatedMemoryBytes = StateReading(adapter.localResidentBytes, from);
  row.sharedMemoryBytes = StateReading(adapter.nonLocalResidentBytes, from);
  // An integrated adapter has next to no memory of its own.
  const bool lives_in_shared = adapter.integrated && core::ReadingHasValue(row.sharedMemoryBytes);
  // Without a shared reading, an integrated adapter falls back on the dedicated one; if that has
  // no value either, its status is passed on.
  row.usedBytes = lives_in_shared ? row.sharedMemoryBytes : row.dedicatedMemoryBytes;
}

// Runs only for an adapter that has a counter record, and after SetMemory. Pending replaces the
// unsupported status set by MakeAdapterRow: the counters are there, but utilisation is a rate and
// has no value on the first read.
void SetCounters(core::DeviceSnapshot& row, const GpuCounterSample& counters, const Provenances& from) {
  row.utilizationPct = ReadingOr(counters.utilizationPct, ReadingStatus::kPending, from.adapter);
  row.gpu.videoEncodePct = ReadingOr(counters.videoEncodePct, ReadingStatus::kPending, from.adapter);
  row.gpu.videoDecodePct = ReadingOr(counters.videoDecodePct, ReadingStatus::kPending, from.adapter);
  for (core::UnsignedReading* bytes : {&row.usedBytes, &row.dedicatedMemoryBytes}) {
    // DXCore's own figure wins, and the counter only fills a gap. An integrated adapter whose used
    // bytes already show shared memory therefore keeps them.
    if (counters.dedicatedBytes && !core::ReadingHasValue(*bytes)) {
      *bytes = core::MakeMetricReadingFromUnsigned(*counters.dedicatedBytes, from.adapter);
    }
  }
  AddEngineRows(row, counters, from);
}

void SetGraphics(core::GpuDetails& gpu, const DxCoreAdapterInfo& adapter, const Provenances& from) {
  // On an NPU these fields don't apply, even where the driver knows its clocks or temperature;
  // AddAdapterMetrics reports those as separate metrics.
  if (adapter.kind != core::DeviceKind::kGpu) {
    const core::AbsentReading not_applicable{ReadingStatus::kNotApplicable, from.state};
    gpu.clockHz = gpu.maximumClockHz = gpu.memoryClockHz = gpu.maximumMemoryClockHz = not_applicable;
    gpu.temperatureC = not_applicable;
    gpu.graphicsApi = core::MakeMetricReadingWithStatus(ReadingStatus::kNotApplicable, from.adapter);
    return;
  }
  gpu.clockHz = StateReading(adapter.engineClocks.currentHz, from);
  gpu.maximumClockHz = StateReading(adapter.engineClocks.maximumHz, from);
  gpu.memoryClockHz = StateReading(adapter.memoryClocks.currentHz, from);
  gpu.maximumMemoryClockHz = StateReading(adapter.memoryClocks.maximumHz, from);
  gpu.temperatureC = StateReading(adapter.temperatureC, from);
  gpu.graphicsApi = core::MakeMetricReadingFromText("Direct3D 12", from.adapter);
}

// All that DXCore alone can say.
core::DeviceSnapshot MakeAdapterRow(const DxCoreAdapterInfo& adapter, std::uint64_t generation,
                                    const Provenances& from) {
  core::DeviceSnapshot row{
      .series = {adapter.kind, adapter.key, generation},
      .name = adapter.name,
      .description = adapter.kind == core::DeviceKind::kGpu ? "GPU adapter" : "NPU adapter",
  };
  const core::AbsentReading unsupported{ReadingStatus::kUnsupported, from.adapter};
  row.activityPct = row.readRate = row.writeRate = core::AbsentReading{ReadingStatus::kNotApplicable, from.adapter};
  // A starting point: SetCounters overwrites these three when the adapter has counters.
  row.utilizationPct = row.gpu.videoEncodePct = row.gpu.videoDecodePct = unsupported;
  row.gpu.powerDrawW = row.gpu.powerLimitW = unsupported;
  row.gpu.openGlVersion = row.gpu.vulkanVersion = row.gpu.linkDescription = unsupported;
  row.gpu.busLocation = core::TextReadingOrUnavailable(from.adapter, adapter.location.busLocation);
  row.gpu.driverVersion = core::TextReadingOrUnavailable(from.adapter, adapter.driver);
  SetMemory(row, adapter, from);
  SetGraphics(row.gpu, adapter, from);
  return row;
}

void AddAdapterMetrics(core::HardwareTelemetryExtras& extras, const std::string& device_id,
                       const DxCoreAdapterInfo& adapter, const Provenances& from, const MetricSource& source) {
  // A size that DXCore didn't give makes no metric at all, whereas add_state still makes one for a
  // supported state without a value, with the status kFailed.
  const auto add_size = [&](const MetricDefinition& metric, const std::optional<std::uint64_t>& bytes) {
    // A double holds whole byte counts exactly up to 2^53, far above 16 GiB, which is 2^34.
    if (bytes) MakeTelemetryMetric(extras, device_id, metric, static_cast<double>(*bytes), from.adapter, source);
  };
  const auto add_state = [&](const MetricDefinition& metric, const auto& state) {
    // A state that the driver lacks is left out here, though the row itself shows memory states of
    // that sort as unsupported.
    if (!state.supported) return;
    MakeTelemetryMetric(extras, device_id, metric, core::AsMetricReading(StateReading(state, from)), source);
  };
  add_size(kLocalCapacity, adapter.dedicatedMemoryBytes);
  add_size(kNonLocalCapacity, adapter.sharedMemoryBytes);
  add_state(kLocalResident, adapter.localResidentBytes);
  add_state(kNonLocalResident, adapter.nonLocalResidentBytes);
  if (adapter.kind != core::DeviceKind::kNpu) return;
  add_state(kNpuTemperature, adapter.temperatureC);
  add_state(kNpuEngineClock, adapter.engineClocks.currentHz);
  add_state(kNpuEngineClockMaximum, adapter.engineClocks.maximumHz);
  add_state(kNpuMemoryClock, adapter.memoryClocks.currentHz);
  add_state(kNpuMemoryClockMaximum, adapter.memoryClocks.maximumHz);
}

// Takes the highest figure and not the sum: a process at 20 on one adapter and 65 on another gets
// 65. Every LUID with counters takes part, even one that matches no listed adapter.
std::map<std::uint32_t, double> BusiestByProcess(const GpuCounterSamples& counters) {
  std::map<std::uint32_t, double> busiest;
  for (const auto& [luid, adapter] : counters) {
    for (const auto& [process_id, percent] : adapter.processPct) {
      // A process seen for the first time starts at 0, so idle ones keep an entry in the result.
      double& highest = busiest[process_id];
      highest = std::max(highest, percent);
    }
  }
  return busiest;
}

}  // namespace

WindowsGpuResult BuildGpuRows(const GpuSources& sources, core::AppearanceGenerationTracker& appearances,
                              const core::SampleRequest& request, std::int64_t pass_time_ns) {
  const Provenances from{core::MakeProvenance("windows.gpu.dxcore", request, pass_time_ns),
                         core::MakeProvenance("windows.accelerator.dxcore-state", request, pass_time_ns)};
  // Both pairings lead from an index in sources.adapters to an index in the vendor's own list,
  // which is why the loop below goes by index.
  const GpuPairing nvidia = MatchNvmlDevices(sources.adapters, sources.nvidia);
  const GpuPairing amd = MatchAdlxGpus(sources.adapters, sources.amd);
  std::set<std::string> present;
  // The whole set goes to the tracker in one call before any row is made, as each row's series
  // needs its generation.
  for (const DxCoreAdapterInfo& adapter : sources.adapters) present.insert(AppearanceId(adapter));
  const core::AppearanceGenerations& generations = appearances.AssignAppearanceGenerations(present);

  WindowsGpuResult result{.processUtilizationPct = BusiestByProcess(sources.counters)};
  for (std::size_t index = 0; index < sources.adapters.size(); ++index) {
    const DxCoreAdapterInfo& adapter = sources.adapters[index];
    core::DeviceSnapshot row = MakeAdapterRow(adapter, generations.at(AppearanceId(adapter)), from);
    // Worked out while the row is still whole: the ADLX merge and the extra metrics need it, and
    // the row is moved away at the end.
    const std::string device_id = core::MakeDeviceId(row.series);
    // An adapter finds its counters by LUID alone; without a match, its utilisation isn't touched
    // here and stays unsupported.
    if (sources.counters.contains(adapter.luid)) SetCounters(row, sources.counters.at(adapter.luid), from);
    // The vendor merges come after the counters, so they work on a row that already holds what
    // DXCore and Windows could tell.
    if (nvidia.contains(index)) MergeNvmlEnrichment(row, sources.nvidia.devices[nvidia.at(index)]);
    if (amd.contains(index))
      MergeAdlxEnrichment(row, sources.amd.gpus[amd.at(index)], request, device_id, result.extras);
    AddAdapterMetrics(result.extras, device_id, adapter, from, {.updateIntervalNs = request.intervalNs});
    result.devices.push_back(std::move(row));
  }
  return result;
}

}  // namespace zorv::providers
