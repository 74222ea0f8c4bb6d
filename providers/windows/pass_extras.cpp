/*
 * Adds the processor, power policy and thermal zone entries to a pass's hardware telemetry, and
 * fills gaps in the snapshot's system power and integrated GPU temperature. For processors it
 * joins three sources by group and number: the package map, the utilisation rows and the clock
 * readings. Devices are appended for mapped processors and for those known by their clocks alone,
 * and metrics then refer to devices by id. The two Apply functions write to the snapshot instead
 * and leave it alone when the reading has no finite value.
 */
#include "providers/windows/pass_extras.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "providers/windows/hardware/telemetry_metric.h"

namespace zorv::providers {
namespace {

using core::HardwareDeviceClass;
using core::HardwareDeviceDescriptor;
using core::HardwareMetricGroup;
using core::HardwareMetricUnit;
using core::HardwareMetricValueKind;
using core::HardwareTelemetryExtras;

// A number is unique only within its processor group, so both parts are needed to name a
// processor.
struct ProcessorId {
  std::uint16_t group;
  std::uint16_t number;

  // Compares the group first and then the number, which lets the type serve as a key in the map
  // and the set below.
  auto operator<=>(const ProcessorId&) const = default;
  std::string Joined(char separator) const { return std::to_string(group) + separator + std::to_string(number); }
  std::string Label() const { return Joined(':'); }
  std::string DeviceId() const { return "cpu:logical:" + Label(); }
};

using UtilizationRows = std::map<ProcessorId, const core::LogicalProcessorUtilization*>;

// Names the topology field by a pointer to member, so one loop can publish each policy setting. A
// new setting needs only a row in the table and a larger array size.
struct PolicyMetric {
  std::string_view id, caption, sourceName;
  core::MetricReading core::CpuTopology::* reading;
};

constexpr std::array<PolicyMetric, 3> kPolicyMetrics = {{
    {"cpu.policy.minimum_performance_pct", "Minimum processor performance",
     "Active power scheme minimum processor performance", &core::CpuTopology::minimumPerformancePct},
    {"cpu.policy.maximum_performance_pct", "Maximum processor performance",
     "Active power scheme maximum processor performance", &core::CpuTopology::maximumPerformancePct},
    {"cpu.policy.epp_configured_pct", "Energy performance preference",
     "Active power scheme processor energy performance preference", &core::CpuTopology::energyPerformancePreferencePct},
}};

std::string PackageId(std::uint64_t index) { return "cpu:package:" + std::to_string(index); }

const char* ProcessorClassName(core::ProcessorClass processor_class) {
  if (processor_class == core::ProcessorClass::kPerformance) return "performance";
  return processor_class == core::ProcessorClass::kEfficiency ? "efficiency" : "unknown";
}

// The whole system's figures hang from the first package, so it says so and carries the system's attributes.
void DescribeAsSystemTotals(HardwareDeviceDescriptor& package, const core::CpuDetails& cpu) {
  package.name += " (system totals)";
  package.detail += "; compatibility whole-system aggregate metrics share this node";
  core::AddUsableTextAttribute(package.attributes, "frequencyDriver", cpu.frequencyDriver);
  core::AddUsableTextAttribute(package.attributes, "frequencyGovernor", cpu.frequencyGovernor);
  core::AddUsableTextAttribute(package.attributes, "powerPreference", cpu.powerPreference);
  core::AddUsableTextAttribute(package.attributes, "virtualization", cpu.virtualization);
  // The attribute is left out when there is no reading, so its absence means unknown and not
  // "false".
  if (const auto is_virtual = core::ReadingValue(cpu.virtualMachine)) {
    package.attributes["virtualMachine"] = *is_virtual ? "true" : "false";
  }
}

void AddPackages(HardwareTelemetryExtras& extras, const core::ProcessorPackageMap& map, const core::CpuDetails& cpu) {
  std::map<std::uint64_t, std::size_t> processor_counts;
  // Counted from the map's entries, so a package index without any processors gets a count of zero
  // below.
  for (const auto& processor : map.processors) ++processor_counts[processor.packageIndex];
  for (std::uint64_t index = 0; index < map.packageCount; ++index) {
    // The reference points into the device list and lasts only until something is appended to it,
    // so the package must be finished within this turn of the loop.
    HardwareDeviceDescriptor& package = extras.devices.emplace_back(core::MakeHardwareDeviceDescriptor(
        PackageId(index), HardwareDeviceClass::kCpuPackage, "CPU Package " + std::to_string(index),
        "Windows physical processor package"));
    package.attributes = {{"packageOrdinal", std::to_string(index)},
                          {"logicalProcessorCount", std::to_string(processor_counts[index])}};
    if (index == 0) DescribeAsSystemTotals(package, cpu);
  }
}

HardwareDeviceDescriptor DescribeLogicalProcessor(ProcessorId id, std::string package_id) {
  return {.id = id.DeviceId(),
          .parentId = std::move(package_id),
          .deviceClass = HardwareDeviceClass::kLogicalProcessor,
          .name = "CPU " + id.Label(),
          .detail = "Windows logical processor",
          .attributes = {{"group", std::to_string(id.group)}, {"number", std::to_string(id.number)}}};
}

HardwareDeviceDescriptor DescribeMappedProcessor(const core::ProcessorPackageMap::Entry& entry,
                                                 const UtilizationRows& rows) {
  const ProcessorId id{entry.group, entry.number};
  HardwareDeviceDescriptor device = DescribeLogicalProcessor(id, PackageId(entry.packageIndex));
  device.attributes["packageOrdinal"] = std::to_string(entry.packageIndex);
  // The utilisation row is optional. Without one the processor still gets its device, but neither
  // a NUMA node nor a class, not even "unknown".
  if (const auto found = rows.find(id); found != rows.end()) {
    const core::LogicalProcessorUtilization& row = *found->second;
    if (row.numaNode) device.attributes["numaNode"] = std::to_string(*row.numaNode);
    device.attributes["processorClass"] = ProcessorClassName(row.processorClass);
  }
  return device;
}

void AddClockMetrics(HardwareTelemetryExtras& extras, const core::LogicalProcessorFrequency& clocks,
                     const MetricSource& source) {
  const ProcessorId id{clocks.group, clocks.number};
  const std::string device_id = id.DeviceId();
  // Metric ids join the parts with a dot and device ids with a colon. Processor 5 of group 0 gives
  // "cpu.logical.0.5.frequency.reported_hz" on the device "cpu:logical:0:5".
  const std::string stem = "cpu.logical." + id.Joined('.') + ".frequency.";
  const std::string name = "CPU " + id.Label();
  const std::string scope = "logical processor " + id.Label();
  MakeTelemetryMetric(extras, device_id,
                      {.id = stem + "reported_hz",
                       .caption = name + " Clock",
                       .scope = scope,
                       .sourceName = "CallNtPowerInformation ProcessorInformation CurrentMhz",
                       .group = HardwareMetricGroup::kClocks,
                       .unit = HardwareMetricUnit::kHertz},
                      clocks.currentHz, source);
  // The maximum is published as a fixed value without statistics, since a minimum or an average of
  // a constant would tell nothing.
  MakeTelemetryMetric(extras, device_id,
                      {.id = stem + "maximum_hz",
                       .caption = name + " Maximum Clock",
                       .scope = scope,
                       .sourceName = "CallNtPowerInformation ProcessorInformation MaximumMhz",
                       .group = HardwareMetricGroup::kClocks,
                       .unit = HardwareMetricUnit::kHertz,
                       .valueKind = HardwareMetricValueKind::kFixed,
                       .tracksStatistics = false},
                      clocks.maximumHz, source);
}

void AddPolicyMetrics(HardwareTelemetryExtras& extras, const core::CpuTopology& topology, const MetricSource& source) {
  for (const PolicyMetric& metric : kPolicyMetrics) {
    MakeTelemetryMetric(extras, core::kCpuPackageDeviceId,
                        {.id = metric.id,
                         .caption = metric.caption,
                         .scope = "CPU package policy",
                         .sourceName = metric.sourceName,
                         .group = HardwareMetricGroup::kLevels,
                         .unit = HardwareMetricUnit::kPercent,
                         .valueKind = HardwareMetricValueKind::kLimit,
                         .tracksStatistics = false},
                        topology.*metric.reading, source);
  }
}

}  // namespace

// Gives the package's id only when the map shows exactly one package. With several packages, or
// with no map, the result is empty, because the figures cannot then be tied to one package.
std::string_view CpuPackageView(const core::CpuTopology& topology) {
  return topology.packageMap && topology.packageMap->packageCount == 1 ? core::kCpuPackageDeviceId : "";
}

void AddProcessorExtras(HardwareTelemetryExtras& extras, const core::CpuTopology& topology,
                        const core::SystemSnapshot& snapshot) {
  UtilizationRows rows;
  // The map holds pointers into the snapshot's rows, so those rows must not be moved or resized
  // while it is in use. If two rows name the same processor, the first is kept.
  for (const auto& row : snapshot.logicalProcessors) rows.try_emplace({row.group, row.number}, &row);

  // Remembers which processors got a device from the map, so that the clock loop below does not
  // describe them a second time.
  std::set<ProcessorId> mapped;
  if (const auto& map = topology.packageMap) {
    // Separate package nodes are added only when there are several. The processors of a single
    // package are still described by the loop below.
    if (map->packageCount > 1) AddPackages(extras, *map, snapshot.cpu);
    for (const auto& entry : map->processors) {
      extras.devices.push_back(DescribeMappedProcessor(entry, rows));
      mapped.insert({entry.group, entry.number});
    }
  }

  const MetricSource source{.updateIntervalNs = snapshot.intervalNs};
  for (const core::LogicalProcessorFrequency& clocks : topology.logicalProcessorFrequencies) {
    // The frame builder describes the processors that have a utilisation row.
    const ProcessorId id{clocks.group, clocks.number};
    // Only a processor known by its clocks alone gets a device here. If 0:5 has a clock but is in
    // neither the rows nor the map, it is described now, so that its clock metrics have a device
    // to refer to.
    if (!rows.contains(id) && !mapped.contains(id)) {
      // No package index is known for such a processor, so it goes under the general CPU package
      // node.
      extras.devices.push_back(DescribeLogicalProcessor(id, core::kCpuPackageDeviceId));
    }
    AddClockMetrics(extras, clocks, source);
  }
  AddPolicyMetrics(extras, topology, source);
}

void AddThermalZoneExtras(HardwareTelemetryExtras& extras, std::span<const AcpiThermalZoneReading> zones,
                          std::int64_t interval_ns) {
  // Without zones there is no device either, which keeps an empty sensor node out of the result.
  if (zones.empty()) return;
  constexpr char kDeviceId[] = "system/acpi-thermal-zones";
  // This reference is used only before the metrics are added, and the metrics name the device by
  // its id instead.
  HardwareDeviceDescriptor& device = extras.devices.emplace_back(
      core::MakeHardwareDeviceDescriptor(kDeviceId, HardwareDeviceClass::kSensors, "ACPI Thermal Zones",
                                         "Firmware thermal zones from the Thermal Zone Information counters"));
  device.attributes["semantic"] = "acpi-thermal-zone";
  for (const AcpiThermalZoneReading& zone : zones) {
    // The zone's id makes the metric id unique within the shared device, so two zones with the
    // same id would collide. The source name states that this is not a CPU package sensor, to keep
    // the two temperatures apart.
    MakeTelemetryMetric(extras, kDeviceId,
                        {.id = "thermal." + zone.zoneId + ".temperature_c",
                         .caption = zone.name,
                         .scope = "ACPI thermal zone",
                         .sourceName = "Firmware thermal-zone temperature; not a CPU package sensor",
                         .group = HardwareMetricGroup::kTemperatures,
                         .unit = HardwareMetricUnit::kCelsius},
                        zone.temperature, {.id = "windows.thermal.acpi-perflib", .updateIntervalNs = interval_ns});
  }
}

void ApplyMeteredSystemPower(core::SystemSnapshot& snapshot, const std::optional<core::MetricReading>& metered) {
  if (!metered || !core::ReadingHasFiniteValue(*metered)) return;
  // A current metered reading replaces whatever is there, while an older one only fills a gap. A
  // stale 40 W leaves an existing 55 W in place, but is used when the snapshot has no finite
  // figure.
  if (core::StatusIsCurrent(metered->status) || !core::ReadingHasFiniteValue(snapshot.systemPowerW)) {
    snapshot.systemPowerW = *metered;
  }
}

void ApplyIntegratedGpuTemperature(core::SystemSnapshot& snapshot, std::span<const DxCoreAdapterInfo> adapters,
                                   const core::MetricReading& temperature) {
  const auto is_integrated_intel = [](const DxCoreAdapterInfo& adapter) {
    return adapter.IsGpuOf(kIntelVendorId) && adapter.integrated;
  };
  // The temperature does not say which adapter it belongs to, so it is used only when exactly one
  // integrated Intel GPU is present. With two, either choice could be wrong.
  if (!core::ReadingHasFiniteValue(temperature) || std::ranges::count_if(adapters, is_integrated_intel) != 1) return;

  // The count of one above guarantees that the search finds an adapter, so its result can be
  // dereferenced without a check.
  const std::string& key = std::ranges::find_if(adapters, is_integrated_intel)->key;
  for (core::DeviceSnapshot& device : snapshot.devices) {
    const bool is_that_adapter = device.series.kind == core::DeviceKind::kGpu && device.series.key == key;
    // A finite temperature that the device already has is kept, and this reading only fills a gap.
    if (is_that_adapter && !core::ReadingHasFiniteValue(device.gpu.temperatureC)) device.gpu.temperatureC = temperature;
  }
}

}  // namespace zorv::providers
