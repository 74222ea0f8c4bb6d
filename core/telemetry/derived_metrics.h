// The tables of the metrics that come straight from a snapshot's readings.
#pragma once

#include <string_view>

#include "core/model/system_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::core::derived_metrics {

using Group = HardwareMetricGroup;
using Unit = HardwareMetricUnit;
using enum HardwareMetricValueKind;

// Statistics are kept for all but limits and fixed properties.
struct Metric {
  // All three are views, so a Metric owns no text. The tables point them at string literals, while
  // AddEngine points them at strings that need to live just until Add returns, because Add copies
  // them. Don't keep a Metric that was built from temporary text.
  std::string_view id, caption, scope;
  Group group;
  Unit unit;
  // A row that leaves this out is a plain momentary value. The kind also decides whether
  // statistics are kept: DeviceMetrics::Add turns them off for kLimit and kFixed, so marking a
  // changing value kFixed would lose its minimum, maximum and mean.
  HardwareMetricValueKind kind = kInstantaneous;
};

// Pairs a metric with the way to fetch its reading from one Record, so a table is plain constant
// data and a single loop in DeviceMetrics::AddAll can serve all record types.
template <typename Record>
struct MetricOf {
  Metric metric;
  // The type of this pointer is what fixes Record when a table names At with its path alone. A
  // member of another structure in the path therefore fails to compile.
  MetricReading (*read)(const Record&);
};

// The reading at the end of a path of members.
template <auto... Path, typename Record>
MetricReading At(const Record& record) {
  // The fold applies the members from left to right. At<&System::cpu,
  // &CpuDetails::baseFrequencyHz> becomes (record.*cpu).*baseFrequencyHz, so a path must list the
  // outer member first. AsMetricReading then brings the differently typed readings to the one type
  // that the tables return.
  return AsMetricReading((record.*....*Path));
}

using System = SystemSnapshot;
using Device = DeviceSnapshot;

// Stands apart because both kCpuPackage and kCpuRow use it. The snapshot's own figure and the
// processor row's figure must carry the same id, or one processor would show two utilization
// metrics.
inline constexpr Metric kCpuBusy = {"cpu.package.utilization.busy_pct", "Utilization", "CPU package",
                                    Group::kUtilization, Unit::kPercent};

// Besides listing metrics, this table helps to decide whether there is a processor device at all:
// when the logical processor count is zero, DeriveCpuPackage goes on only if one of these readings
// is present. A row added here widens that test.
inline constexpr MetricOf<System> kCpuPackage[] = {
    {kCpuBusy, At<&System::cpuBusyPct>},
    {{"cpu.package.utilization.kernel_pct", "Kernel utilization", "CPU package", Group::kUtilization, Unit::kPercent},
     At<&System::cpuKernelPct>},
    {{"cpu.package.frequency.average_reported_hz", "Reported clock", "CPU package average reported by the platform",
      Group::kClocks, Unit::kHertz},
     At<&System::cpu, &CpuDetails::currentFrequencyHz>},
    {{"cpu.package.frequency.base_hz", "Base clock", "CPU package", Group::kClocks, Unit::kHertz, kFixed},
     At<&System::cpu, &CpuDetails::baseFrequencyHz>},
};

// Kept separate from kCpuPackage because these readings are fetched from CpuDetails, not from the
// whole snapshot. They take no part in the test for a processor device, so core and socket counts
// alone do not create one.
inline constexpr MetricOf<CpuDetails> kCpuTopology[] = {
    {{"cpu.package.topology.physical_core_count", "Physical cores", "CPU package", Group::kCounters, Unit::kCount,
      kFixed},
     At<&CpuDetails::physicalCores>},
    {{"cpu.package.topology.socket_count", "Sockets", "System", Group::kCounters, Unit::kCount, kFixed},
     At<&CpuDetails::sockets>},
};

// These ids follow "cpu.logical.GROUP.NUMBER.".
inline constexpr MetricOf<LogicalProcessorUtilization> kLogicalProcessor[] = {
    {{"utilization.busy_pct", "Utilization", "Logical processor", Group::kUtilization, Unit::kPercent},
     At<&LogicalProcessorUtilization::busyPct>},
    {{"utilization.kernel_pct", "Kernel utilization", "Logical processor", Group::kUtilization, Unit::kPercent},
     At<&LogicalProcessorUtilization::kernelPct>},
};

// A reading present in any of these rows is enough for DeriveMemory to create the memory device.
// The ids differ from those in kMemoryRow, so metrics from both tables can stand side by side on
// one device. The two totals are kFixed and get no statistics.
inline constexpr MetricOf<System> kMemory[] = {
    {{"memory.physical.total_bytes", "Installed memory", "System memory", Group::kMemory, Unit::kBytes, kFixed},
     At<&System::physicalTotalBytes>},
    {{"memory.physical.in_use_bytes", "Memory in use", "System memory", Group::kMemory, Unit::kBytes},
     At<&System::physicalInUseBytes>},
    {{"memory.physical.available_bytes", "Available memory", "System memory", Group::kMemory, Unit::kBytes},
     At<&System::physicalAvailableBytes>},
    {{"memory.cached_bytes", "Cached memory", "System memory", Group::kMemory, Unit::kBytes}, At<&System::cachedBytes>},
    {{"memory.pressure_pct", "Memory pressure", "System memory", Group::kLevels, Unit::kPercent},
     At<&System::memoryPressurePct>},
    {{"memory.swap.used_bytes", "Swap used", "System swap", Group::kMemory, Unit::kBytes}, At<&System::swapUsedBytes>},
    {{"memory.swap.total_bytes", "Swap total", "System swap", Group::kMemory, Unit::kBytes, kFixed},
     At<&System::swapTotalBytes>},
};

// These go on the system device, which exists before any metric is derived, so no presence test
// guards the table as a whole; Add still drops the untouched readings one by one. The scope text
// tells SoC figures from whole-system ones, since the device is the same for both.
inline constexpr MetricOf<System> kWholeSystem[] = {
    {{"system.power.input_w", "System power", "Whole system", Group::kPowers, Unit::kWatts}, At<&System::systemPowerW>},
    {{"system.power.cpu_w", "CPU", "SoC package", Group::kPowers, Unit::kWatts}, At<&System::cpuPowerW>},
    {{"system.power.gpu_w", "GPU", "SoC package", Group::kPowers, Unit::kWatts}, At<&System::gpuPowerW>},
    {{"system.power.ane_w", "ANE", "SoC package", Group::kPowers, Unit::kWatts}, At<&System::anePowerW>},
    {{"system.power.dram_w", "DRAM", "SoC package", Group::kPowers, Unit::kWatts}, At<&System::dramPowerW>},
    {{"system.power.soc_package_w", "SoC package", "SoC package", Group::kPowers, Unit::kWatts},
     At<&System::socPackagePowerW>},
    {{"network.aggregate.rx_bytes_per_second", "Network receive", "All network interfaces", Group::kThroughput,
      Unit::kBytesPerSecond, kRate},
     At<&System::networkRxBytesPerSecond>},
    {{"network.aggregate.tx_bytes_per_second", "Network send", "All network interfaces", Group::kThroughput,
      Unit::kBytesPerSecond, kRate},
     At<&System::networkTxBytesPerSecond>},
};

// Decides whether a battery device exists, like the memory table does for memory. The condition
// text and the charging flag are not in it, so they alone do not create the device. The cycle
// count is a kTotal, for which statistics are still kept.
inline constexpr MetricOf<System> kBattery[] = {
    {{"battery.charge_pct", "Charge", "Battery", Group::kLevels, Unit::kPercent}, At<&System::batteryChargePct>},
    {{"battery.time_remaining_s", "Time remaining", "Battery", Group::kLevels, Unit::kSeconds},
     At<&System::batteryTimeRemainingS>},
    {{"battery.cycle_count", "Cycle count", "Battery", Group::kCounters, Unit::kCount, kTotal},
     At<&System::batteryCycleCount>},
};

// Repeats the package's busy metric from the row's own utilization, under the id that kCpuPackage
// uses.
inline constexpr MetricOf<Device> kCpuRow[] = {{kCpuBusy, At<&Device::utilizationPct>}};

// Reads the general fields of a device row, which other kinds of row also use with other meanings.
// The ids here say what those fields mean for memory.
inline constexpr MetricOf<Device> kMemoryRow[] = {
    {{"memory.utilization.used_pct", "Utilization", "System memory", Group::kUtilization, Unit::kPercent},
     At<&Device::utilizationPct>},
    {{"memory.physical.capacity_bytes", "Capacity", "System memory", Group::kMemory, Unit::kBytes, kFixed},
     At<&Device::capacityBytes>},
    {{"memory.physical.used_bytes", "Used", "System memory", Group::kMemory, Unit::kBytes}, At<&Device::usedBytes>},
};

// A storage row's utilizationPct is its activity, not how full it is. Fullness is worked out from
// usedBytes and capacityBytes by AddVolumeUsedPercent, which is why usedBytes has no row here. The
// running totals and the response time lie one level deeper, in the row's storage details.
inline constexpr MetricOf<Device> kStorageRow[] = {
    {{"storage.activity_pct", "Activity", "Storage device", Group::kUtilization, Unit::kPercent},
     At<&Device::utilizationPct>},
    {{"storage.read_bytes_per_second", "Read rate", "Storage device", Group::kSpeed, Unit::kBytesPerSecond, kRate},
     At<&Device::readRate>},
    {{"storage.write_bytes_per_second", "Write rate", "Storage device", Group::kSpeed, Unit::kBytesPerSecond, kRate},
     At<&Device::writeRate>},
    {{"storage.capacity_bytes", "Capacity", "Storage device", Group::kCounters, Unit::kBytes, kFixed},
     At<&Device::capacityBytes>},
    {{"storage.read_bytes_total", "Total bytes read", "Storage device", Group::kCounters, Unit::kBytes, kTotal},
     At<&Device::storage, &StorageDetails::readBytesTotal>},
    {{"storage.write_bytes_total", "Total bytes written", "Storage device", Group::kCounters, Unit::kBytes, kTotal},
     At<&Device::storage, &StorageDetails::writeBytesTotal>},
    {{"storage.average_response_time_ms", "Response time", "Storage device", Group::kSpeed, Unit::kMilliseconds},
     At<&Device::storage, &StorageDetails::averageResponseTimeMs>},
};

// Has no read function because the value is computed from two readings and not taken from one.
// AddVolumeUsedPercent supplies it, between 0 and 100.
inline constexpr Metric kVolumeUsed = {"volume.used_pct", "Used space", "Mounted volume", Group::kUtilization,
                                       Unit::kPercent};

// For a network row, readRate is what is received and writeRate what is sent. Link speed is in
// bits while the rates are in bytes, so a link of 1,000,000,000 bits per second corresponds to
// 125,000,000 bytes per second. Link speed is not kFixed, so its changes are followed in the
// statistics.
inline constexpr MetricOf<Device> kNetworkRow[] = {
    {{"network.utilization_pct", "Utilization", "Network interface", Group::kUtilization, Unit::kPercent},
     At<&Device::utilizationPct>},
    {{"network.rx_bytes_per_second", "Receive rate", "Network interface", Group::kThroughput, Unit::kBytesPerSecond,
      kRate},
     At<&Device::readRate>},
    {{"network.tx_bytes_per_second", "Send rate", "Network interface", Group::kThroughput, Unit::kBytesPerSecond,
      kRate},
     At<&Device::writeRate>},
    {{"network.rx_bytes_total", "Total bytes received", "Network interface", Group::kCounters, Unit::kBytes, kTotal},
     At<&Device::networkDetails, &NetworkDetails::rxBytesTotal>},
    {{"network.tx_bytes_total", "Total bytes sent", "Network interface", Group::kCounters, Unit::kBytes, kTotal},
     At<&Device::networkDetails, &NetworkDetails::txBytesTotal>},
    {{"network.link_bits_per_second", "Link speed", "Network interface", Group::kSpeed, Unit::kBitsPerSecond},
     At<&Device::networkDetails, &NetworkDetails::linkBitsPerSecond>},
};

// Supported maximums are kFixed and the enforced power limit is kLimit, so none of them gets
// statistics, while the current clocks and power do. Memory and engines are missing on purpose:
// their metrics depend on the row's content and are added by AddAcceleratorMemory and AddEngine.
inline constexpr MetricOf<Device> kGpuRow[] = {
    {{"gpu.utilization_pct", "GPU utilization", "GPU adapter", Group::kUtilization, Unit::kPercent},
     At<&Device::utilizationPct>},
    {{"gpu.clock.graphics_hz", "Graphics clock", "GPU graphics domain", Group::kClocks, Unit::kHertz},
     At<&Device::gpu, &GpuDetails::clockHz>},
    {{"gpu.clock.graphics_maximum_hz", "Maximum graphics clock", "GPU graphics domain supported maximum",
      Group::kClocks, Unit::kHertz, kFixed},
     At<&Device::gpu, &GpuDetails::maximumClockHz>},
    {{"gpu.clock.memory_hz", "Memory clock", "GPU memory domain", Group::kClocks, Unit::kHertz},
     At<&Device::gpu, &GpuDetails::memoryClockHz>},
    {{"gpu.clock.memory_maximum_hz", "Maximum memory clock", "GPU memory domain supported maximum", Group::kClocks,
      Unit::kHertz, kFixed},
     At<&Device::gpu, &GpuDetails::maximumMemoryClockHz>},
    {{"gpu.power.board_w", "Board power", "GPU board", Group::kPowers, Unit::kWatts},
     At<&Device::gpu, &GpuDetails::powerDrawW>},
    {{"gpu.power.board_limit_w", "Enforced power limit", "GPU board enforced power limit", Group::kPowers, Unit::kWatts,
      kLimit},
     At<&Device::gpu, &GpuDetails::powerLimitW>},
    {{"gpu.temperature.main_c", "GPU temperature", "GPU main sensor", Group::kTemperatures, Unit::kCelsius},
     At<&Device::gpu, &GpuDetails::temperatureC>},
    {{"gpu.video_encode.utilization_pct", "Video encode", "GPU video encode engine", Group::kUtilization,
      Unit::kPercent},
     At<&Device::gpu, &GpuDetails::videoEncodePct>},
    {{"gpu.video_decode.utilization_pct", "Video decode", "GPU video decode engine", Group::kUtilization,
      Unit::kPercent},
     At<&Device::gpu, &GpuDetails::videoDecodePct>},
};

// Utilization and activity are two separate readings with separate ids, and either can be present
// without the other. Interval energy keeps the default kind: each value stands for itself and is
// not a running total. Memory is added by AddAcceleratorMemory, as for a GPU.
inline constexpr MetricOf<Device> kNpuRow[] = {
    {{"npu.utilization_pct", "NPU utilization", "NPU adapter", Group::kUtilization, Unit::kPercent},
     At<&Device::utilizationPct>},
    {{"npu.activity_pct", "NPU activity", "NPU adapter", Group::kUtilization, Unit::kPercent},
     At<&Device::activityPct>},
    {{"npu.power_w", "NPU power", "NPU adapter", Group::kPowers, Unit::kWatts}, At<&Device::npuPowerW>},
    {{"npu.interval_energy_j", "Interval energy", "NPU adapter", Group::kPowers, Unit::kJoules},
     At<&Device::npuIntervalEnergyJ>},
};

// For rows of the kind kOther. A kind that DescribeRowKind does not know gets the same device
// class but no metrics, not even this one.
inline constexpr MetricOf<Device> kOtherRow[] = {
    {{"device.utilization_pct", "Utilization", "Device", Group::kUtilization, Unit::kPercent},
     At<&Device::utilizationPct>},
};

// Holds the two metrics together so that AddAcceleratorMemory picks them as a pair, and the used
// and capacity figures cannot end up under different kinds of memory.
struct AcceleratorMemory {
  Metric resident, capacity;
};

// The choice for GPU and NPU rows unless shared memory is the sole meaningful kind, so also when
// neither kind is meaningful.
inline constexpr AcceleratorMemory kLocalMemory = {
    {"accelerator.memory.local.resident_bytes", "Dedicated memory used", "Accelerator local memory resident",
     Group::kMemory, Unit::kBytes},
    {"accelerator.memory.local.capacity_bytes", "Dedicated memory capacity", "Accelerator local memory capacity",
     Group::kMemory, Unit::kBytes, kFixed},
};

// Chosen when a row has a meaningful shared reading and no meaningful dedicated one. The same two
// row fields are then reported under these ids.
inline constexpr AcceleratorMemory kSharedMemory = {
    {"accelerator.memory.nonlocal.resident_bytes", "Shared memory used", "Accelerator non-local memory resident",
     Group::kMemory, Unit::kBytes},
    {"accelerator.memory.nonlocal.capacity_bytes", "Shared memory capacity", "Accelerator non-local memory capacity",
     Group::kMemory, Unit::kBytes, kFixed},
};

}  // namespace zorv::core::derived_metrics
