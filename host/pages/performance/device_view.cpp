/*
 * Turns a device's snapshot, the system's snapshot and the graph history into the texts, graph
 * panes and details of a device's view. BuildDeviceView fills in what all devices share, then adds
 * what the kind calls for: processor cells, engine and memory cells, or a transfer-rate graph.
 * Panes hold no samples; they name a series, a scale and the way to read each line's value from a
 * sample, and the painter looks the samples up. OverallPane and LiveValueOf also serve the small
 * rows of the device list, without the rest of the view.
 */
#include "host/pages/performance/device_view.h"

#include <algorithm>
#include <array>
#include <ranges>

#include "host/history/performance_devices.h"
#include "host/render/device_text.h"
#include "host/render/palettes.h"
#include "host/render/provider_words.h"
#include "host/render/telemetry_hint.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using core::DeviceKind;
using core::DeviceSnapshot;
using core::ProcessorClass;
using core::ReadingNumber;

// Room above a recorded peak, so that the highest point stays clear of the graph's upper edge: a
// peak of 200 gives a scale of 230.
constexpr double kHeadroom = 1.15;
constexpr double kKibibyte = 1024, kMebibyte = 1024 * kKibibyte;
// The temperature at which the live meter stands full; 55 degrees fill half of it.
constexpr double kHottestCelsius = 110;

double PeakOf(const HistorySeries& series, std::optional<double> HistorySample::* field) {
  double peak = 0;
  // A sample without the field counts as 0, and so does an empty series. Callers that divide by
  // the peak or scale a graph with it must allow for 0.
  for (const HistorySample& sample : series) peak = std::max(peak, (sample.*field).value_or(0));
  return peak;
}

// A whole of 0 gives 0 rather than a division by zero, so an absent peak or capacity may be passed
// in as it is.
double Share(double part, double whole) { return whole > 0 ? std::clamp(part / whole, 0.0, 1.0) : 0; }

bool NeedsAdministrator(const DeviceSnapshot& device) {
  // An energy device carries its watts in utilizationPct, so the status of that reading tells
  // whether they were denied.
  return device.series.kind == DeviceKind::kEnergy &&
         device.utilizationPct.status == core::ReadingStatus::kAccessDenied;
}

DeviceLiveValue LiveUtilization(const DeviceSnapshot& device) {
  const DeviceKind kind = device.series.kind;
  std::optional<double> percent = ReadingNumber(device.utilizationPct);
  // A missing rate does not equal 0.0, so a disk counts as idle only when both rates are known to
  // be zero. With unknown rates and no utilization it stays unavailable.
  const bool is_idle = ReadingNumber(device.readRate) == 0.0 && ReadingNumber(device.writeRate) == 0.0;
  if (!percent && kind == DeviceKind::kStorage && is_idle) percent = 0;
  if (!percent && kind == DeviceKind::kNpu) percent = ReadingNumber(device.activityPct);
  if (!percent) return {std::nullopt, TranslateText(L"Unavailable")};
  // Only the fraction is clamped; the text is made from the percentage as it was read.
  return {Share(*percent, 100), FormatPercent(*percent)};
}

std::wstring HeaderTitle(const DeviceSnapshot& device, const core::SystemSnapshot* snapshot) {
  if (device.series.kind == DeviceKind::kCpu && snapshot && core::ReadingHasValue(snapshot->cpu.processorName)) {
    return Utf8ToWide(*snapshot->cpu.processorName.value);
  }
  if (device.series.kind == DeviceKind::kStorage && device.name == "Disk") return TranslateText(L"Disks");
  return DeviceDisplayName(device);
}

// In English the kind's own word, which a catalogue puts in its language as a whole phrase. In DeviceKind's order.
const wchar_t* KindPerformanceText(DeviceKind kind) {
  static constexpr std::array kPhrases = {
      N_(L"cpu performance"),     N_(L"memory performance"), N_(L"disk performance"),
      N_(L"network performance"), N_(L"gpu performance"),    N_(L"npu performance"),
      N_(L"other performance"),   N_(L"energy performance"), N_(L"thermals performance")};
  const auto index = static_cast<std::size_t>(kind);
  // The kind's number is the index, so a new kind needs its phrase at the matching place above. A
  // number past the end falls back to the general phrase instead of reading beyond the table.
  return index < kPhrases.size() ? kPhrases[index] : N_(L"other performance");
}

std::wstring HeaderSubtitle(const DeviceSnapshot& device, const core::SystemSnapshot* snapshot) {
  const DeviceKind kind = device.series.kind;
  if (kind == DeviceKind::kCpu) {
    // Without a system snapshot the count is shown as 0.
    return FormatPlaceholders(L"%1 logical processors", {FormatInt(snapshot ? snapshot->logicalProcessorCount : 0)});
  }
  // If the capacity or the memory type is unknown, memory goes on to its description, as other
  // kinds do.
  if (kind == DeviceKind::kMemory && snapshot && core::ReadingHasValue(device.capacityBytes) &&
      core::ReadingHasValue(snapshot->memory.memoryType)) {
    return FormatReadingBytes(device.capacityBytes) + L" " + Utf8ToWide(*snapshot->memory.memoryType.value);
  }
  const auto mentions = [&](std::string_view text) { return device.description.find(text) != std::string::npos; };
  if (kind == DeviceKind::kStorage && (mentions(R"(\\?\Volume)") || mentions("volume performance fallback"))) {
    return TranslateText(L"Logical volume");
  }
  if (device.description.empty()) return TranslateText(KindPerformanceText(kind));
  return DeviceDisplayDescription(device);
}

std::optional<DetailRow> SubtitleTelemetryLink(DeviceKind kind, const std::wstring& subtitle,
                                               const core::SystemSnapshot* snapshot) {
  if (!snapshot || (kind != DeviceKind::kEnergy && kind != DeviceKind::kThermal)) return std::nullopt;
  const TelemetryHint hint = CpuTelemetryHint(*snapshot);
  // A link is given only when the subtitle is the hint's text word for word and holds the link's
  // words. The painter cuts the subtitle at those words and does not check again that they are
  // there.
  if (hint.linkText.empty() || subtitle != hint.text || subtitle.find(hint.linkText) == std::wstring::npos) {
    return std::nullopt;
  }
  return DetailRow{.value = hint.linkText,
                   .action = hint.elevate ? DetailRowAction::kRestartAsAdministrator : DetailRowAction::kOpenLink,
                   .target = hint.link};
}

const wchar_t* CpuGraphTitle(CpuGraphMode mode) {
  switch (mode) {
    case CpuGraphMode::kOverall:
      return N_(L"% Utilization");
    case CpuGraphMode::kEfficiency:
      return N_(L"% Utilization by processor class");
    case CpuGraphMode::kNuma:
      return N_(L"% Utilization by NUMA node");
    default:
      return N_(L"% Utilization by logical processor");
  }
}

// The phrases are returned untranslated, and BuildDeviceView translates the one it gets.
const wchar_t* GraphTitle(DeviceKind kind, const GraphModes& modes) {
  switch (kind) {
    case DeviceKind::kCpu:
      return CpuGraphTitle(modes.cpu);
    case DeviceKind::kMemory:
      return N_(L"Memory utilization");
    case DeviceKind::kStorage:
      return N_(L"% Active time");
    case DeviceKind::kNetwork:
      return N_(L"Throughput");
    case DeviceKind::kGpu:
      return modes.gpu == GpuGraphMode::kEngines ? N_(L"% Utilization by engine") : N_(L"% Utilization");
    case DeviceKind::kEnergy:
      return N_(L"Power consumption");
    case DeviceKind::kThermal:
      return N_(L"Temperature");
    default:
      return N_(L"Utilization");
  }
}

GraphPane RatePairPane(const core::SeriesKey& device, const GraphHistory& history, const Theme& theme) {
  const COLORREF outgoing =
      device.kind == DeviceKind::kStorage ? theme.ApplyDisplayMode(RGB(99, 230, 226)) : PagePalette(theme).secondRate;
  return {device,
          std::max(history.RatePeaks(device).largerRatePeak, kMebibyte) * kHeadroom,
          {{&HistorySample::readOrReceiveRate, DeviceKindPalette(device.kind, theme).secondAccent},
           {&HistorySample::writeOrSendRate, outgoing}}};
}

ProcessorClass NewestClassOf(const GraphHistory& history, const HistorySeries& series, CoreId id,
                             std::uint64_t position) {
  // The search runs from the newest sample back. A position may be empty or hold another core in
  // some samples, so the id is compared too, and the first match decides. A core that is never
  // found gets no class, and its line the kind's ordinary accent.
  for (auto sample = series.rbegin(); sample != series.rend(); ++sample) {
    const CoreSample* entry = history.HistorySampleAt(*sample, position);
    if (entry && CoreId(entry->group, entry->number) == id) return entry->processorClass;
  }
  return ProcessorClass::kUndistinguished;
}

std::wstring CoreLabel(CoreId id) {
  const auto [group, number] = id;
  // The group is named only beyond group 0: processor 5 is "CPU 5" in group 0 and "G1:CPU 5" in
  // group 1.
  if (group == 0) return FormatPlaceholders(L"CPU %1", {FormatInt(number)});
  return WidePrintf(L"G%d:CPU %d", group, number);
}

std::vector<GraphPane> ProcessorCells(const core::SeriesKey& device, const GraphHistory& history,
                                      const GraphModes& modes, const Theme& theme) {
  const CpuGraphSplit split = CpuGraphSplitFor(history, device, modes.cpu);
  const PageColors colors = PagePalette(theme);
  const auto color_of = [&](ProcessorClass processor_class) {
    if (processor_class == ProcessorClass::kPerformance) return colors.performanceCores;
    if (processor_class == ProcessorClass::kEfficiency) return colors.efficiencyCores;
    return DeviceKindPalette(device.kind, theme).secondAccent;
  };

  std::vector<GraphPane> cells;
  // value_of is called right here, once for each line, so the callers' lambdas may safely refer to
  // their loop variables. The busy line goes in first, which puts kernel time on top of it.
  const auto add_cell = [&](std::wstring title, ProcessorClass processor_class, auto value_of) {
    GraphPane& cell = cells.emplace_back(GraphPane{.series = device, .title = std::move(title)});
    cell.lines.push_back({value_of(CoreValue::kBusy), color_of(processor_class), true});
    if (modes.showKernelTimes) cell.lines.push_back({value_of(CoreValue::kKernel), colors.kernel});
  };
  if (split.perCore) {
    for (const auto& entry : split.corePositions) {
      add_cell(CoreLabel(entry.first), NewestClassOf(history, history.Series(device), entry.first, entry.second),
               [&](CoreValue which) { return ValueOfCore(history, entry.first, entry.second, which); });
    }
  } else if (split.byClass) {
    for (const ProcessorClass each : split.processorClasses) {
      // Every class but kPerformance gets the efficiency label, so the split may list no third
      // class.
      add_cell(each == ProcessorClass::kPerformance ? TranslateText(L"Performance cores")
                                                    : TranslateText(L"Efficiency cores"),
               each, [&](CoreValue which) { return ValueOfClass(history, each, which); });
    }
  } else if (split.byNumaNode) {
    for (const std::uint32_t node : split.numaNodes) {
      add_cell(FormatPlaceholders(L"NUMA node %1", {FormatInt(node)}), ProcessorClass::kUndistinguished,
               [&](CoreValue which) { return ValueOfNumaNode(history, node, which); });
    }
  }
  // When no split applies, the result is empty, and the painter then shows the main graph in place
  // of a grid.
  return cells;
}

std::vector<GraphPane> EngineCells(const DeviceSnapshot& gpu, COLORREF color) {
  std::vector<GraphPane> cells;
  for (const core::GpuEngineReading& engine : gpu.engines) {
    const std::optional<double> percent = ReadingNumber(engine.utilization);
    // Each engine has a history of its own, so the cell names the engine's series and not the
    // GPU's. The scale is left at the pane's default.
    cells.push_back({.series = GpuEngineSeriesKey(engine),
                     .lines = {{&HistorySample::value, color}},
                     .title = TranslateProviderWord(engine.label),
                     .valueText = percent ? FormatPercent(*percent) : TranslateText(L"Unavailable")});
  }
  return cells;
}

std::vector<GraphPane> GpuMemoryCells(const DeviceSnapshot& gpu, const HistorySeries& series, COLORREF color) {
  std::vector<GraphPane> cells;
  const auto add_cell = [&](const wchar_t* title, std::optional<double> HistorySample::* field, double in_use,
                            double least_scale) {
    // The largest of the three wins. With 8 GiB of dedicated memory, a peak of 6 GiB gives 6.9 and
    // the scale stays at 8; a peak of 7.5 GiB raises it to 8.625. The mebibyte keeps the scale
    // above zero when nothing is in use.
    const double scale = std::max({PeakOf(series, field) * kHeadroom, least_scale, kMebibyte});
    cells.push_back({gpu.series, scale, {{field, color}}, TranslateText(title), FormatBytes(in_use)});
  };
  // An unknown reading leaves its cell out altogether, whereas a known 0 still gets one.
  if (const std::optional<double> in_use = ReadingNumber(gpu.dedicatedMemoryBytes)) {
    add_cell(N_(L"Dedicated GPU memory"), &HistorySample::dedicatedMemory, *in_use,
             ReadingNumber(gpu.capacityBytes).value_or(0));
  }
  if (const std::optional<double> in_use = ReadingNumber(gpu.sharedMemoryBytes)) {
    // Shared memory is given no capacity here, so the present use stands in as the least scale,
    // which holds even if the history has no sample of it yet.
    add_cell(N_(L"Shared GPU memory"), &HistorySample::sharedMemory, *in_use, *in_use * kHeadroom);
  }
  return cells;
}

}  // namespace

const wchar_t* CpuGraphModeName(CpuGraphMode mode) {
  switch (mode) {
    case CpuGraphMode::kLogical:
      return N_(L"CPUs Expanded");
    case CpuGraphMode::kEfficiency:
      return N_(L"Efficiency vs Performance");
    case CpuGraphMode::kNuma:
      return N_(L"NUMA nodes");
    default:
      return N_(L"All CPUs Combined");
  }
}

GraphPane OverallPane(const core::SeriesKey& device, const GraphHistory& history, const Theme& theme) {
  using enum DeviceKind;
  const HistorySeries& series = history.Series(device);
  const COLORREF color = DeviceKindPalette(device.kind, theme).secondAccent;
  // One recorded value is enough to choose the value graph. A series without any, an empty one
  // included, is drawn from its rates.
  if (std::ranges::any_of(series, [](const HistorySample& sample) { return sample.value.has_value(); })) {
    // Watts are the one value that has no natural top.
    const double top = device.kind == kEnergy ? PeakOf(series, &HistorySample::value) * kHeadroom : 0;
    const bool keyed = device.kind != kMemory && device.kind != kGpu && device.kind != kThermal;
    // The scale is 100 for percentages and at least 100 for watts: a peak of 60 W leaves it at
    // 100, one of 200 W makes it 230.
    return {device, std::max(top, 100.0), {{&HistorySample::value, color, keyed}}};
  }
  // A network device gets one line for the sum of both directions, with a far lower least scale
  // than the pair of rates: 1.15 KiB.
  if (device.kind != kNetwork) return RatePairPane(device, history, theme);
  return {device, std::max(history.RatePeaks(device).sumRatePeak, kKibibyte) * kHeadroom, {{ThroughputTotal, color}}};
}

DeviceLiveValue LiveValueOf(const DeviceSnapshot& device, const GraphHistory& history) {
  switch (device.series.kind) {
    case DeviceKind::kMemory: {
      const std::optional<double> in_use = ReadingNumber(device.usedBytes);
      const double capacity = ReadingNumber(device.capacityBytes).value_or(0);
      // Without a capacity there is no share to work out, so the utilization reading steps in.
      // Otherwise the text comes from the clamped share and can't pass 100 percent.
      if (!in_use || capacity == 0) return LiveUtilization(device);
      return {Share(*in_use, capacity), FormatPercent(100 * Share(*in_use, capacity))};
    }
    case DeviceKind::kNetwork: {
      // A direction without a reading counts as 0, so a network device shows a rate even when both
      // are missing.
      const double rate = ReadingNumber(device.readRate).value_or(0) + ReadingNumber(device.writeRate).value_or(0);
      return {Share(rate, history.RunningScaleMax(device.series, rate)), FormatByteRate(rate)};
    }
    case DeviceKind::kEnergy: {
      // This must come before the watts are read, since a denied reading would otherwise count as
      // 0.
      if (NeedsAdministrator(device)) return {std::nullopt, TranslateText(L"Admin Required")};
      const double watts = ReadingNumber(device.utilizationPct).value_or(0);
      // The present reading takes part in the peak, so a new maximum fills the meter exactly, even
      // before the history holds it. With a recorded peak of 120 W, 30 W give 0.25.
      const double peak = std::max(watts, PeakOf(history.Series(device.series), &HistorySample::value));
      return {Share(watts, peak), FormatReadingWatts(device.utilizationPct)};
    }
    case DeviceKind::kThermal: {
      // The temperature comes from the history's hotspot, not from this device's own reading, and
      // an unknown one leaves the meter empty.
      const std::optional<double> celsius = history.ThermalHotspot().celsius;
      return {Share(celsius.value_or(0), kHottestCelsius), FormatOptionalTemperature(celsius)};
    }
    default:
      return LiveUtilization(device);
  }
}

DeviceView BuildDeviceView(const DeviceSnapshot& device, const core::SystemSnapshot* snapshot,
                           const GraphHistory& history, const GraphModes& modes, const Theme& theme) {
  const core::SeriesKey& key = device.series;
  DeviceView view{.key = key,
                  .title = HeaderTitle(device, snapshot),
                  .subtitle = HeaderSubtitle(device, snapshot),
                  .live = LiveValueOf(device, history),
                  .needsAdministrator = NeedsAdministrator(device),
                  .modes = modes,
                  .main = OverallPane(key, history, theme),
                  .details = BuildDeviceDetailPanel(device, snapshot, history.ThermalHotspot())};
  // Set after the rest, because it is compared with the finished subtitle.
  view.subtitleLink = SubtitleTelemetryLink(key.kind, view.subtitle, snapshot);
  // OverallPane leaves the title empty. It is needed even when cells replace the main graph, since
  // the painter writes it above the grid too.
  view.main.title = TranslateText(GraphTitle(key.kind, modes));

  if (key.kind == DeviceKind::kCpu) {
    // The main graph gets its own kernel line here; the cells add theirs in ProcessorCells.
    if (modes.showKernelTimes) view.main.lines.push_back({&HistorySample::kernelPercent, PagePalette(theme).kernel});
    view.cells = ProcessorCells(key, history, modes, theme);
  } else if (key.kind == DeviceKind::kGpu) {
    const COLORREF color = DeviceKindPalette(key.kind, theme).secondAccent;
    view.hasEngines = !device.engines.empty();
    // A GPU that reports no engines yields no cells, and the main graph stays in place.
    if (modes.gpu == GpuGraphMode::kEngines) view.cells = EngineCells(device, color);
    view.memoryCells = GpuMemoryCells(device, history.Series(key), color);
  } else if (key.kind == DeviceKind::kStorage) {
    view.transferRate = RatePairPane(key, history, theme);
    view.transferRate->title = TranslateText(L"Disk transfer rate");
  }
  return view;
}

}  // namespace zorv::host
