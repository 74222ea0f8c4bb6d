#include "host/pages/power/sensor_rows.h"

#include <algorithm>

#include "host/pages/power/sensor_tree.h"
#include "host/pages/power/telemetry_text.h"
#include "host/render/provider_words.h"
#include "host/render/text.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

using Class = core::HardwareDeviceClass;
using Device = core::HardwareDeviceDescriptor;
using Group = core::HardwareMetricGroup;
using Metric = core::HardwareMetricDescriptor;
using Sample = core::HardwareMetricSample;

constexpr std::string_view kThermalZonesId = "system/acpi-thermal-zones";
constexpr std::string_view kCriticalWarningId = "storage.health.critical_warning";

// By SensorGroupRank, as the glyphs are.
constexpr const wchar_t* kGroupLabels[] = {N_(L"Voltages"),    N_(L"Temperatures"), N_(L"Powers"),     N_(L"Levels"),
                                           N_(L"Utilization"), N_(L"Clocks"),       N_(L"Counters"),   N_(L"Speed"),
                                           N_(L"SMART"),       N_(L"Memory"),       N_(L"Throughput"), N_(L"Sensors")};
// By class.
constexpr Glyph kDeviceGlyphs[] = {Glyph::kSystem,           Glyph::kCpuPackage, Glyph::kCpuCluster, Glyph::kCpuCore,
                                   Glyph::kLogicalProcessor, Glyph::kMemory,     Glyph::kGpu,        Glyph::kNpu,
                                   Glyph::kStorage,          Glyph::kVolume,     Glyph::kNetwork,    Glyph::kBattery,
                                   Glyph::kSensors,          Glyph::kOtherDevice};

// The metric whose figures a closed row shows. The first rule that finds one decides.
struct Headline {
  Class deviceClass;
  std::optional<Group> group;  // where to look; without one, everywhere
  std::string_view metricId;   // a leading dot asks only for a part of the id
};

constexpr Headline kDeviceHeadlines[] = {
    {Class::kCpuPackage, Group::kClocks, "cpu.package.frequency.average_effective_hz"},
    {Class::kCpuPackage, Group::kClocks, "cpu.package.frequency.average_reported_hz"},
    {Class::kCpuPackage, Group::kClocks, ".frequency.reported_hz"},
    {Class::kGpu, Group::kClocks, "gpu.clock.graphics_hz"},
    {Class::kBattery, std::nullopt, "battery.charge_pct"},
    {Class::kNpu, std::nullopt, "npu.utilization_pct"},
};

constexpr Headline kGroupHeadlines[] = {
    {Class::kCpuPackage, Group::kClocks, "cpu.package.frequency.average_reported_hz"},
    {Class::kCpuPackage, Group::kClocks, ".frequency.reported_hz"},
    {Class::kCpuPackage, Group::kPowers, "cpu.package.power_w"},
    {Class::kCpuPackage, Group::kUtilization, "cpu.package.utilization.busy_pct"},
    {Class::kGpu, Group::kTemperatures, "gpu.temperature.main_c"},
    {Class::kGpu, Group::kUtilization, "gpu.utilization_pct"},
    {Class::kGpu, Group::kClocks, "gpu.clock.graphics_hz"},
};

const Metric* FindHeadline(const Headline& rule, const Device& device, const SensorGroup& group) {
  if (rule.deviceClass != device.deviceClass || rule.group.value_or(group.code) != group.code) return nullptr;
  const auto found = std::ranges::find_if(group.metrics, [&](const Metric* metric) {
    const std::string_view id = metric->key.metricId;
    return rule.metricId.starts_with('.') ? id.find(rule.metricId) != id.npos : id == rule.metricId;
  });
  return found == group.metrics.end() ? nullptr : *found;
}

const Metric* DeviceHeadlineMetric(const Device& device, const SensorDevice& node) {
  for (const Headline& rule : kDeviceHeadlines) {
    for (const auto& [rank, group] : node.groups) {
      if (const Metric* metric = FindHeadline(rule, device, group)) return metric;
    }
  }
  return nullptr;
}

const Metric* GroupHeadlineMetric(const Device& device, const SensorGroup& group) {
  for (const Headline& rule : kGroupHeadlines) {
    if (const Metric* metric = FindHeadline(rule, device, group)) return metric;
  }
  return nullptr;
}

Glyph SensorDeviceGlyph(Class device_class) {
  return kDeviceGlyphs[std::min(static_cast<std::size_t>(device_class), std::size(kDeviceGlyphs) - 1)];
}
Glyph SensorGroupGlyph(Group group) {
  return static_cast<Glyph>(static_cast<int>(Glyph::kVoltage) + SensorGroupRank(group));
}
const wchar_t* SensorGroupLabel(Group group) {
  return group == Group::kGeneral ? N_(L"General") : kGroupLabels[SensorGroupRank(group)];
}

std::wstring PowerRowKey(const wchar_t* kind, std::string_view first, std::string_view second = {}) {
  return L"power/" + (kind + (L'/' + Utf8ToWide(first))) + (second.empty() ? L"" : L'/' + Utf8ToWide(second));
}

std::wstring ComputerDisplayName() {
  static const std::wstring name = [] {
    wchar_t text[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = std::size(text);
    return GetComputerNameW(text, &length) ? std::wstring(text, length) : L"";
  }();
  return name.empty() ? TranslateText(L"This PC") : name;
}

std::wstring DeviceTitle(const Device& device) {
  if (device.deviceClass == Class::kSystem &&
      (device.name.empty() || device.name == "System" || device.name == "This PC")) {
    return ComputerDisplayName();
  }
  const std::string& name = device.name.empty() ? device.detail : device.name;
  return name.empty() ? TranslateText(L"Hardware device") : TranslateProviderWord(name);
}

class RowBuilder {
 public:
  RowBuilder(const core::HardwareTelemetryFrame& frame, SensorExpansion& expansion)
      : frame_(frame),
        expansion_(expansion),
        tree_(BuildSensorTree(frame)),
        probing_(expansion.smartProbeExpandPending) {}

  std::vector<DisplayRow> Build() && {
    const Device this_pc = {.id = core::kSystemDeviceId, .deviceClass = Class::kSystem};
    const Device* root = frame_.FindDevice(core::kSystemDeviceId);
    EmitSensorDevice(root ? *root : this_pc, 0);
    return std::move(rows_);
  }

 private:
  bool IsExpanded(const std::wstring& key, bool at_first, bool forced) {
    bool& expanded = expansion_.expanded.try_emplace(key, at_first).first->second;
    if (forced) expanded = true;
    return expanded;
  }

  std::vector<std::wstring> Cells(std::wstring title, const Metric* metric) const {
    if (!metric) return {std::move(title), {}, {}, {}};
    const Sample* sample = frame_.FindMetric(metric->key);
    return {std::move(title), MetricValueText(*metric, sample), MetricExtremeText(*metric, sample, &Sample::minimum),
            MetricExtremeText(*metric, sample, &Sample::maximum)};
  }

  // The zones are unrelated places, so no one value stands for them; their range does.
  std::vector<std::wstring> ThermalZoneCells(std::wstring title, const SensorGroup& temperatures) const {
    std::optional<double> lowest, highest;
    for (const Metric* metric : temperatures.metrics) {
      const Sample* sample = frame_.FindMetric(metric->key);
      if (!sample) continue;
      const std::optional<double> value = core::ReadingNumber(sample->reading);
      if (const auto low = sample->minimum ? sample->minimum : value) lowest = std::min(*low, lowest.value_or(*low));
      if (const auto high = sample->maximum ? sample->maximum : value)
        highest = std::max(*high, highest.value_or(*high));
    }
    return {std::move(title),
            {},
            TelemetryValueText(lowest, core::HardwareMetricUnit::kCelsius),
            TelemetryValueText(highest, core::HardwareMetricUnit::kCelsius)};
  }

  void EmitSensorDevice(const Device& device, int depth) {
    const SensorDevice& node = tree_[device.id];
    const std::wstring key = PowerRowKey(L"device", device.id);
    const bool expanded =
        IsExpanded(key, device.deviceClass <= Class::kCpuPackage, probing_ && device.deviceClass == Class::kStorage);
    const auto temperatures = node.groups.find(SensorGroupRank(Group::kTemperatures));
    rows_.push_back({.key = key,
                     .cells = device.id == kThermalZonesId && temperatures != node.groups.end()
                                  ? ThermalZoneCells(DeviceTitle(device), temperatures->second)
                                  : Cells(DeviceTitle(device), DeviceHeadlineMetric(device, node)),
                     .glyphKind = SensorDeviceGlyph(device.deviceClass),
                     .hasChildren = !node.groups.empty() || !node.children.empty(),
                     .expanded = expanded,
                     .depth = depth});
    if (!expanded) return;

    const auto emit_children = [&] {
      for (const Device* child : node.children) EmitSensorDevice(*child, depth + 1);
    };
    if (device.deviceClass == Class::kSystem) emit_children();
    for (const auto& [rank, group] : node.groups) EmitSensorGroupRows(device, group, depth + 1);
    if (device.deviceClass != Class::kSystem) emit_children();
  }

  void EmitSensorGroupRows(const Device& device, const SensorGroup& group, int depth) {
    const bool smart = device.deviceClass == Class::kStorage && group.code == Group::kSmart;
    // Until a disk has been probed, this one placeholder is all that its group holds.
    const bool unprobed =
        smart && group.metrics.size() == 1 && group.metrics.front()->key.metricId == kCriticalWarningId;
    if (smart && !unprobed) expansion_.smartProbeExpandPending = false;

    const std::wstring key = PowerRowKey(L"group", device.id, core::MetricGroupName(group.code));
    const bool expanded = IsExpanded(key, false, probing_ && smart);
    rows_.push_back({.key = key,
                     .cells = Cells(TranslateText(SensorGroupLabel(group.code)), GroupHeadlineMetric(device, group)),
                     .glyphKind = SensorGroupGlyph(group.code),
                     .isActionRow = unprobed,
                     .hasChildren = true,
                     .expanded = expanded,
                     .depth = depth});
    if (!expanded) return;

    for (const Metric* metric : group.metrics) {
      rows_.push_back({.key = PowerRowKey(L"metric", metric->key.deviceId, metric->key.metricId),
                       .cells = Cells(MetricTitle(device, *metric), metric),
                       .glyphKind = SensorGroupGlyph(group.code),
                       .glyphAsDot = true,
                       .depth = depth + 1});
    }
  }

  // A core's metric stands among its package's, so it says whose it is.
  std::wstring MetricTitle(const Device& shown_under, const Metric& metric) const {
    const Device* owner = metric.key.deviceId == shown_under.id ? nullptr : frame_.FindDevice(metric.key.deviceId);
    const bool named = owner && !metric.caption.starts_with(owner->name);
    return (named ? Utf8ToWide(owner->name) + L": " : L"") + TranslateProviderWord(metric.caption);
  }

  const core::HardwareTelemetryFrame& frame_;
  SensorExpansion& expansion_;
  SensorTree tree_;
  const bool probing_;
  std::vector<DisplayRow> rows_;
};

}  // namespace

std::vector<DisplayRow> PowerAndFreqRows(const core::HardwareTelemetryFrame& frame, SensorExpansion& expansion) {
  if (frame.devices.empty()) return {};
  return RowBuilder(frame, expansion).Build();
}

}  // namespace zorv::host
