/*
 * Builds the hardware telemetry that goes with a filled system snapshot: device descriptors, and
 * metrics tied to devices by id. One short-lived builder appends everything to a single result,
 * walking the snapshot for processors, disks and accelerators and making up the rest from fixed
 * numbers and waves. The waves follow the snapshot's sequence number, so the same snapshot gives
 * the same values. The builder holds the snapshot by reference and gives its result away at the
 * end, so it serves for one call.
 */
#include <string>

#include "core/model/printf.h"
#include "tests/support/full_machine.h"
#include "tests/support/full_machine_moment.h"

namespace zorv::tests {
namespace {

using namespace core;
using namespace full_machine;
using Group = HardwareMetricGroup;
using Unit = HardwareMetricUnit;
using enum HardwareMetricValueKind;

class Extras {
 public:
  explicit Extras(const SystemSnapshot& snapshot) : snapshot_(snapshot), moment_(snapshot) {}

  // Callable only on an rvalue, because the return moves extras_ out and leaves nothing dependable
  // for a second call.
  HardwareTelemetryExtras Make() && {
    AddDevice(kSystemDeviceId, HardwareDeviceClass::kSystem, "WORKBENCH", "Windows PC");
    AddPackage();
    for (const LogicalProcessorUtilization& row : snapshot_.logicalProcessors) AddLogicalProcessor(row);
    AddThermalSensors();
    AddEnergyMeter();
    // Counts storage rows alone, so a GPU between two disks leaves no gap: the disks still get 0
    // and 1.
    int disk_number = 0;
    for (const DeviceSnapshot& row : snapshot_.devices) {
      if (row.series.kind == DeviceKind::kStorage) AddDiskHealth(row, disk_number++);
      if (row.series.kind == DeviceKind::kGpu || row.series.kind == DeviceKind::kNpu) AddAccelerator(row);
    }
    return std::move(extras_);
  }

 private:
  // Returns the stored descriptor so that callers can fill in the parent and attributes. They do
  // so before adding another device, since growth of the list may move its elements.
  HardwareDeviceDescriptor& AddDevice(std::string id, HardwareDeviceClass device_class, std::string name,
                                      std::string detail) {
    return extras_.devices.emplace_back(
        MakeHardwareDeviceDescriptor(std::move(id), device_class, std::move(name), std::move(detail)));
  }

  // Every metric goes through here, with one reading used both for the descriptor and for the
  // value stored beside it. Limits, fixed maxima and running totals must name their kind, or they
  // count as instantaneous.
  void Add(MetricKey key, std::string caption, std::string scope, Group group, Unit unit, const MetricReading& reading,
           HardwareMetricValueKind kind = kInstantaneous) {
    auto descriptor =
        MakeHardwareMetricDescriptor(std::move(key), std::move(caption), group, unit, kind, std::move(scope), reading,
                                     snapshot_.intervalNs, kind == kInstantaneous);
    descriptor.sourceVersion = "1";
    extras_.AddMetric(std::move(descriptor), reading);
  }

  void AddTemperature(MetricKey key, std::string caption, std::string scope, const MetricReading& reading) {
    Add(std::move(key), std::move(caption), std::move(scope), Group::kTemperatures, Unit::kCelsius, reading);
  }

  void AddPackage() {
    // Seed 0 also drives the package power and zone TZ00, so the three rise and fall together. At
    // sequence 0 both sines are zero and each sits at its midpoint: 68 degrees here, 25.5 watts
    // and 51 degrees there.
    AddTemperature({kCpuPackageDeviceId, "cpu.package.temperature_c"}, "CPU Package Temperature", "CPU package",
                   moment_.From("intel.dynamic-tuning").Number(moment_.Wave(0, 52, 84)));
    Add({kCpuPackageDeviceId, "cpu.package.power_w"}, "CPU package power",
        "CPU package explicitly identified by EMI metadata", Group::kPowers, Unit::kWatts,
        moment_.From("windows.power.emi").Number(moment_.Wave(0, 9, 42)));
    constexpr struct {
      const char *id, *caption;
      double percent;
    } kPolicies[] = {{"cpu.policy.minimum_performance_pct", "Minimum processor performance", 5},
                     {"cpu.policy.maximum_performance_pct", "Maximum processor performance", 100},
                     {"cpu.policy.epp_configured_pct", "Energy performance preference", 33}};
    for (const auto& policy : kPolicies) {
      Add({kCpuPackageDeviceId, policy.id}, policy.caption, "CPU package policy", Group::kLevels, Unit::kPercent,
          moment_.From("windows.cpu.metadata").Number(policy.percent), kLimit);
    }
  }

  void AddLogicalProcessor(const LogicalProcessorUtilization& row) {
    // Any class other than performance is treated as efficiency, for both the attribute and the
    // top clock.
    const bool performance = row.processorClass == ProcessorClass::kPerformance;
    // Group and number are both needed, because numbers restart in each processor group on
    // Windows. Group 0, number 3 gives cpu:logical:0:3, while the metric stem below uses dots.
    const std::string label = Printf("%d:%d", row.group, row.number), id = "cpu:logical:" + label;
    HardwareDeviceDescriptor& device =
        AddDevice(id, HardwareDeviceClass::kLogicalProcessor, "CPU " + label, "Windows logical processor");
    device.parentId = kCpuPackageDeviceId;
    device.attributes = {{"group", std::to_string(row.group)},
                         {"number", std::to_string(row.number)},
                         {"packageOrdinal", "0"},
                         {"numaNode", std::to_string(row.numaNode.value_or(0))},
                         {"processorClass", performance ? "performance" : "efficiency"}};

    const Readings clocks = moment_.From("windows.cpu.metadata");
    const std::string stem = Printf("cpu.logical.%d.%d.frequency.", row.group, row.number);
    const double top_hz = performance ? 4.8e9 : 3.6e9;
    // Load moves the clock from half the top speed to all of it. A performance core that is 50
    // percent busy gives 4.8e9 * 0.75 = 3.6e9 Hz, and one with no busy reading counts as idle at
    // 2.4e9.
    Add({id, stem + "reported_hz"}, "CPU " + label + " Clock", "logical processor " + label, Group::kClocks,
        Unit::kHertz, clocks.Number(top_hz * (0.5 + row.busyPct.value.value_or(0) / 200)));
    Add({id, stem + "maximum_hz"}, "CPU " + label + " Maximum Clock", "logical processor " + label, Group::kClocks,
        Unit::kHertz, clocks.Number(top_hz), kFixed);
  }

  void AddThermalSensors() {
    const std::string zones = "system/acpi-thermal-zones";
    const Readings firmware = moment_.From("windows.thermal.acpi-perflib", ProvenanceFlag::kSecondary);
    AddDevice(zones, HardwareDeviceClass::kSensors, "ACPI Thermal Zones",
              "Firmware thermal zones from the Thermal Zone Information counters")
        .attributes = {{"semantic", "acpi-thermal-zone"}};
    AddTemperature({zones, "thermal.tz00.temperature_c"}, "ACPI thermal zone TZ00", "ACPI thermal zone",
                   firmware.Number(moment_.Wave(0, 44, 58)));
    // Seed 50 swells over 42 passes against the 37 of TZ00, so the two zones drift apart.
    AddTemperature({zones, "thermal.tz01.temperature_c"}, "ACPI thermal zone TZ01", "ACPI thermal zone",
                   firmware.Number(moment_.Wave(50, 36, 41)));
  }

  void AddEnergyMeter() {
    const std::string meter = "system/energy-meter";
    AddDevice(meter, HardwareDeviceClass::kOther, "Windows Energy Meter", "Windows Energy Metering Interface domains")
        .attributes = {{"emiVersion", "2"}, {"hardwareRevision", "1"}};
    Add({meter, "energy.rapl-package0-dram.power_w"}, "DRAM power", "Named EMI energy domain 'RAPL_Package0_DRAM'",
        Group::kPowers, Unit::kWatts, moment_.From("windows.power.emi").Number(moment_.Wave(1, 1.2, 3.4)));
  }

  // The id comes from the row's own series, which ties the health metrics to that disk. The number
  // picks the rest: disk 0 gets serial NW24000731 and 3 percent used, disk 1 gets NW24000732 and
  // 11. Disks after the second share its name and differ by serial.
  void AddDiskHealth(const DeviceSnapshot& row, int number) {
    const Readings health = moment_.From("windows.storage.reliability");
    const std::string id = MakeDeviceId(row.series), scope = "physical storage device";
    AddDevice(id, HardwareDeviceClass::kStorage, number == 0 ? "Northwind Swift 1TB" : "Fabrikam Vault 2TB",
              "Windows Storage health and reliability counters")
        .attributes = {{"physicalDiskNumber", std::to_string(number)}, {"serial", Printf("NW24%06d", 731 + number)}};
    AddTemperature({id, "storage.temperature.0.celsius"}, "Temperature", scope,
                   health.Number(std::round(moment_.Wave(51 + number, 36, 45))));
    Add({id, "storage.health.critical_warning"}, "Critical Warning", scope, Group::kSmart, Unit::kCount,
        health.Number(0));
    Add({id, "storage.life_used_pct"}, "Percentage Used", scope, Group::kSmart, Unit::kPercent,
        health.Number(3 + number * 8));
    Add({id, "storage.smart.power_on_seconds"}, "Power-on Time", scope, Group::kSmart, Unit::kSeconds,
        health.Number(3600.0 * 2140 * (number + 1)), kTotal);
    Add({id, "storage.smart.read_errors_total"}, "Read Errors", scope, Group::kSmart, Unit::kCount, health.Number(0),
        kTotal);
  }

  // Adds metrics but no descriptor. The two resident sizes are converted from the device row
  // rather than made up, so both views agree. A GPU stops after the three memory metrics.
  void AddAccelerator(const DeviceSnapshot& row) {
    const Readings state = moment_.From("windows.accelerator.dxcore-state");
    const std::string id = MakeDeviceId(row.series);
    Add({id, "accelerator.memory.local.resident_bytes"}, "Dedicated memory used", "Accelerator local memory resident",
        Group::kMemory, Unit::kBytes, AsMetricReading(row.dedicatedMemoryBytes));
    Add({id, "accelerator.memory.nonlocal.resident_bytes"}, "Shared memory used",
        "Accelerator non-local memory resident", Group::kMemory, Unit::kBytes, AsMetricReading(row.sharedMemoryBytes));
    Add({id, "accelerator.memory.nonlocal.capacity_bytes"}, "Shared memory capacity",
        "Accelerator non-local memory capacity", Group::kMemory, Unit::kBytes,
        moment_.From("windows.gpu.dxcore").Number(16 * kGiB), kFixed);
    if (row.series.kind != DeviceKind::kNpu) return;
    AddTemperature({id, "npu.temperature.main_c"}, "NPU temperature", "NPU main sensor",
                   state.Number(moment_.Wave(45, 42, 51)));
    // Sharing seed 45 makes the clock climb with the temperature. The wave stops at 99 percent of
    // its span, 1.393e9 Hz, so it stays under the maximum reported next.
    Add({id, "npu.clock.engine_hz"}, "NPU engine clock", "NPU engine domains", Group::kClocks, Unit::kHertz,
        state.Number(moment_.Wave(45, 0.7e9, 1.4e9)));
    Add({id, "npu.clock.engine_maximum_hz"}, "Maximum NPU engine clock", "NPU engine domains supported maximum",
        Group::kClocks, Unit::kHertz, state.Number(1.4e9), kFixed);
  }

  const SystemSnapshot& snapshot_;
  const Moment moment_;
  HardwareTelemetryExtras extras_;
};

}  // namespace

HardwareTelemetryExtras MakeFullMachineExtras(const SystemSnapshot& snapshot) { return Extras(snapshot).Make(); }

}  // namespace zorv::tests
