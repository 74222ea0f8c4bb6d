/*
 * Turns a snapshot into devices and metrics in a TelemetryDraft. DeriveSystemTelemetry handles the
 * snapshot's own readings, and DeriveDeviceRowTelemetry then handles its device rows, some of
 * which land on devices that the first pass stored. In both, constant tables say which readings to
 * fetch, and DeviceMetrics filters out the untouched ones and offers the rest to the draft under a
 * key of device id and metric id. The draft is the only state that the two passes share, and ids
 * already in it influence how later rows are named.
 */
#include "core/telemetry/derived_telemetry.h"

#include <algorithm>
#include <span>
#include <string>

#include "core/telemetry/derived_metrics.h"

namespace zorv::core {
namespace {

namespace table = derived_metrics;

// A reading that no producer has touched says nothing, not even that it is pending.
template <typename T>
bool IsReadingPresent(const Reading<T>& reading) {
  // Any one of the three signs is enough. A reading with no value but the status kUnsupported is
  // present, and so becomes a metric that has a status and no number. A pending reading without a
  // value counts only once it names a source.
  return reading.value || reading.status != ReadingStatus::kPending || reading.provenance.source != SourceId();
}

bool AnyPresent(const auto& metrics, const SystemSnapshot& snapshot) {
  return std::ranges::any_of(metrics, [&](const auto& row) { return IsReadingPresent(row.read(snapshot)); });
}

void SetFlagAttribute(DeviceAttributes& attributes, std::string name, const FlagReading& reading) {
  // Without a value the attribute is left out, so a reader can tell an unknown flag from one that
  // is "false".
  if (ReadingHasValue(reading)) attributes[std::move(name)] = *reading.value ? "true" : "false";
}

// Adds the metrics of one device.
class DeviceMetrics {
 public:
  // The object keeps a reference to the draft and must not outlive it. From the snapshot it copies
  // just the interval. The prefix goes in front of every metric id, and is needed when a table
  // holds only the tail of its ids.
  DeviceMetrics(const SystemSnapshot& snapshot, TelemetryDraft& draft, std::string device_id,
                std::string metric_prefix = {})
      : draft_(draft),
        device_id_(std::move(device_id)),
        metric_prefix_(std::move(metric_prefix)),
        interval_ns_(snapshot.intervalNs) {}

  void Add(const table::Metric& metric, const MetricReading& reading) {
    if (!IsReadingPresent(reading)) return;
    const bool tracked = metric.kind != table::kLimit && metric.kind != table::kFixed;
    // For logical processor 3 of group 0, the prefix "cpu.logical.0.3." and the id
    // "utilization.busy_pct" give "cpu.logical.0.3.utilization.busy_pct".
    MetricKey key{device_id_, metric_prefix_ + std::string(metric.id)};
    // The texts are copied into owned strings here, which lets callers pass views of short-lived
    // text. The fromBuilder mark tells these entries from the providers' ones, which MergeExtras
    // makes with false.
    draft_.Offer({MakeHardwareMetricDescriptor(std::move(key), std::string(metric.caption), metric.group, metric.unit,
                                               metric.kind, std::string(metric.scope), reading, interval_ns_, tracked),
                  reading, /*fromBuilder=*/true});
  }

  void AddAll(const auto& metrics, const auto& record) {
    for (const auto& row : metrics) Add(row.metric, row.read(record));
  }

 private:
  TelemetryDraft& draft_;
  std::string device_id_, metric_prefix_;
  std::uint64_t interval_ns_;
};

void DeriveCpuPackage(const SystemSnapshot& snapshot, TelemetryDraft& draft) {
  // A nonzero processor count is reason enough for a device, even when all the package readings
  // are untouched.
  if (snapshot.logicalProcessorCount == 0 && !AnyPresent(table::kCpuPackage, snapshot)) return;
  auto device = MakeHardwareDeviceDescriptor(kCpuPackageDeviceId, HardwareDeviceClass::kCpuPackage, "CPU", "");
  if (snapshot.logicalProcessorCount != 0) {
    device.attributes["logicalProcessorCount"] = std::to_string(snapshot.logicalProcessorCount);
  }
  AddUsableTextAttribute(device.attributes, "frequencyDriver", snapshot.cpu.frequencyDriver);
  AddUsableTextAttribute(device.attributes, "frequencyGovernor", snapshot.cpu.frequencyGovernor);
  AddUsableTextAttribute(device.attributes, "powerPreference", snapshot.cpu.powerPreference);
  AddUsableTextAttribute(device.attributes, "virtualization", snapshot.cpu.virtualization);
  SetFlagAttribute(device.attributes, "virtualMachine", snapshot.cpu.virtualMachine);
  // The device is moved away here, so the metrics below take their device id from the constant and
  // not from the descriptor.
  draft.Store(std::move(device));

  DeviceMetrics metrics(snapshot, draft, kCpuPackageDeviceId);
  metrics.AddAll(table::kCpuPackage, snapshot);
  metrics.AddAll(table::kCpuTopology, snapshot.cpu);
}

const char* ProcessorClassWord(ProcessorClass processor_class) {
  if (processor_class == ProcessorClass::kPerformance) return "performance";
  return processor_class == ProcessorClass::kEfficiency ? "efficiency" : "unknown";
}

void DeriveLogicalProcessor(const SystemSnapshot& snapshot, const LogicalProcessorUtilization& row,
                            TelemetryDraft& draft) {
  // For group 0 and number 3 the device id is "cpu:logical:0:3" and the name "CPU 0:3", while
  // metric ids join the same parts with dots. The group is needed in both because a number is
  // paired with it to identify the processor.
  const std::string group = std::to_string(row.group), number = std::to_string(row.number);
  const std::string label = group + ':' + number;
  auto device =
      MakeHardwareDeviceDescriptor("cpu:logical:" + label, HardwareDeviceClass::kLogicalProcessor, "CPU " + label, "");
  // IsFrameValid follows this link up to the system device, so the package device has to be in the
  // frame as well.
  device.parentId = kCpuPackageDeviceId;
  if (row.numaNode) device.attributes["numaNode"] = std::to_string(*row.numaNode);
  device.attributes["processorClass"] = ProcessorClassWord(row.processorClass);
  // Must come before the Store below, which moves the device and its id away.
  DeviceMetrics(snapshot, draft, device.id, "cpu.logical." + group + '.' + number + '.')
      .AddAll(table::kLogicalProcessor, row);
  draft.Store(std::move(device));
}

void DeriveMemory(const SystemSnapshot& snapshot, TelemetryDraft& draft) {
  if (!AnyPresent(table::kMemory, snapshot)) return;
  auto device = MakeHardwareDeviceDescriptor(kMemoryDeviceId, HardwareDeviceClass::kMemory, "Memory", "");
  AddUsableTextAttribute(device.attributes, "type", snapshot.memory.memoryType);
  AddUsableTextAttribute(device.attributes, "formFactor", snapshot.memory.memoryFormFactor);
  draft.Store(std::move(device));
  DeviceMetrics(snapshot, draft, kMemoryDeviceId).AddAll(table::kMemory, snapshot);
}

void DeriveBattery(const SystemSnapshot& snapshot, TelemetryDraft& draft) {
  if (!AnyPresent(table::kBattery, snapshot)) return;
  auto device = MakeHardwareDeviceDescriptor(kBatteryDeviceId, HardwareDeviceClass::kBattery, "Battery", "");
  AddUsableTextAttribute(device.attributes, "condition", snapshot.batteryCondition);
  SetFlagAttribute(device.attributes, "charging", snapshot.batteryCharging);
  draft.Store(std::move(device));
  DeviceMetrics(snapshot, draft, kBatteryDeviceId).AddAll(table::kBattery, snapshot);
}

// What a row's kind implies: its device class, the table to read it with and how its id is
// treated. The span refers to a namespace-level table, so it stays valid when a RowKind is
// returned by value.
struct RowKind {
  HardwareDeviceClass deviceClass;
  std::span<const table::MetricOf<DeviceSnapshot>> metrics;
  bool onePerMachine = false;  // so its id is fixed
};

RowKind DescribeRowKind(DeviceKind kind) {
  // Indexed by the numeric value of DeviceKind, so the entries must stand in the order of the
  // enumerators. Inserting a kind in the middle of the enumeration without a matching entry here
  // would give later kinds the wrong class and metrics.
  constexpr RowKind kKinds[] = {
      {HardwareDeviceClass::kCpuPackage, table::kCpuRow, true},
      {HardwareDeviceClass::kMemory, table::kMemoryRow, true},
      {HardwareDeviceClass::kStorage, table::kStorageRow},
      {HardwareDeviceClass::kNetwork, table::kNetworkRow},
      {HardwareDeviceClass::kGpu, table::kGpuRow},
      {HardwareDeviceClass::kNpu, table::kNpuRow},
      {HardwareDeviceClass::kOther, table::kOtherRow},
      {HardwareDeviceClass::kSystem, {}, true},  // energy
      {HardwareDeviceClass::kSystem, {}, true},  // thermal
  };
  const auto index = static_cast<std::size_t>(kind);
  // A kind beyond the table becomes an "other" device with an empty list of metrics and an id that
  // is not fixed.
  return index < std::size(kKinds) ? kKinds[index] : RowKind{HardwareDeviceClass::kOther};
}

std::string MakeUniqueDeviceId(const SeriesKey& series, const RowKind& kind, const TelemetryDraft& draft) {
  std::string id = MakeDeviceId(series);
  // Looks at the devices stored so far, so the outcome depends on the order of the rows, and the
  // id must be made before the row is stored. If an id is taken, a row with index 2 gets
  // ":appearance:2" at its end. One-per-machine kinds skip this because their device may already
  // be there from the first pass and is meant to be shared.
  if (!kind.onePerMachine && draft.devices.contains(id)) id += ":appearance:" + std::to_string(series.index);
  return id;
}

void StoreRowDevice(const DeviceSnapshot& row, const RowKind& kind, const std::string& id, TelemetryDraft& draft) {
  // An empty name would make the frame fail IsFrameValid, so the category's name stands in.
  std::string name = row.name.empty() ? std::string(MetricCategoryName(row.series.kind)) : row.name;
  auto device = MakeHardwareDeviceDescriptor(id, kind.deviceClass, std::move(name), row.description);
  device.attributes["legacyPersistentId"] = row.series.key;
  device.attributes["appearanceGeneration"] = std::to_string(row.series.index);
  // Moves over the attributes that the earlier device has and the row lacks; where both have one,
  // the row's stays. If there was no earlier device, the lookup creates an empty one and nothing
  // is taken. This must precede Store, which puts the row's device under the same id.
  if (kind.onePerMachine) device.attributes.merge(draft.devices[id].attributes);
  draft.Store(std::move(device));
}

void AddVolumeUsedPercent(const DeviceSnapshot& row, DeviceMetrics& metrics) {
  const std::optional<double> used = ReadingNumber(row.usedBytes), capacity = ReadingNumber(row.capacityBytes);
  // A zero capacity would mean a division by zero, so there is no percentage then, nor when either
  // figure lacks a number.
  if (!used || !capacity || *capacity == 0) return;
  const UnsignedReading& origin = row.usedBytes.provenance.source != SourceId() ? row.usedBytes : row.capacityBytes;
  // With 150 used of 200 this gives 75. With 210 used of 200 the raw result is 105 and is cut to
  // 100.
  MetricReading percent = MakeMetricReadingFromDouble(std::min(*used / *capacity * 100, 100.0), origin.provenance);
  // The result is no fresher than its inputs: one figure that is not current is enough to mark it
  // stale.
  if (!StatusIsCurrent(row.usedBytes.status) || !StatusIsCurrent(row.capacityBytes.status)) percent.MarkStale();
  metrics.Add(table::kVolumeUsed, percent);
}

// Stricter than IsReadingPresent: a producer that reports "not applicable" or "unsupported" has
// spoken, but the device does not have that memory. A failed or pending reading from a known
// source still counts.
bool IsMeaningful(const UnsignedReading& reading) {
  return IsReadingPresent(reading) && reading.status != ReadingStatus::kNotApplicable &&
         reading.status != ReadingStatus::kUnsupported;
}

// The row's used and capacity figures are of its own memory, unless it has only shared memory. Its sharedMemoryBytes
// is what is in use, and tells nothing of the shared capacity.
void AddAcceleratorMemory(const DeviceSnapshot& row, DeviceMetrics& metrics) {
  const bool only_shared = IsMeaningful(row.sharedMemoryBytes) && !IsMeaningful(row.dedicatedMemoryBytes);
  const table::AcceleratorMemory& memory = only_shared ? table::kSharedMemory : table::kLocalMemory;
  metrics.Add(memory.resident, AsMetricReading(row.usedBytes));
  // Capacity needs a value to be added, while the resident metric is also added for a reading that
  // has just a status to report.
  if (ReadingHasValue(row.capacityBytes)) metrics.Add(memory.capacity, AsMetricReading(row.capacityBytes));
}

void AddEngine(const GpuEngineReading& engine, DeviceMetrics& metrics) {
  // The index keeps engines with the same name apart, and the encoding makes a free-form name fit
  // for use in an id.
  const std::string id = "accelerator.engine." + PercentEncodeIdText(engine.engineName) + '.' +
                         std::to_string(engine.engineIndex) + ".utilization_pct";
  const std::string& caption = engine.label.empty() ? engine.engineName : engine.label;
  // The metric borrows id and caption just for this call. With the kind left at its default,
  // statistics are kept for each engine.
  metrics.Add({id, caption, "Accelerator engine", HardwareMetricGroup::kUtilization, HardwareMetricUnit::kPercent},
              engine.utilization);
}

}  // namespace

void DeriveSystemTelemetry(const SystemSnapshot& snapshot, TelemetryDraft& draft) {
  DeriveCpuPackage(snapshot, draft);
  for (const LogicalProcessorUtilization& row : snapshot.logicalProcessors)
    DeriveLogicalProcessor(snapshot, row, draft);
  DeriveMemory(snapshot, draft);
  // The device itself is not stored here. It has to be in the draft already, as AssembleFrame sees
  // to.
  DeviceMetrics(snapshot, draft, kSystemDeviceId).AddAll(table::kWholeSystem, snapshot);
  DeriveBattery(snapshot, draft);
}

void DeriveDeviceRowTelemetry(const SystemSnapshot& snapshot, TelemetryDraft& draft) {
  for (const DeviceSnapshot& row : snapshot.devices) {
    const RowKind kind = DescribeRowKind(row.series.kind);
    const std::string id = MakeUniqueDeviceId(row.series, kind, draft);
    // A row that maps to the system's id leaves the stored system device as it is, so the row's
    // name and class do not replace it. Its engines and metrics, if it has any, are still added to
    // that device.
    if (id != kSystemDeviceId) StoreRowDevice(row, kind, id, draft);

    DeviceMetrics metrics(snapshot, draft, id);
    metrics.AddAll(kind.metrics, row);
    if (row.series.kind == DeviceKind::kStorage) AddVolumeUsedPercent(row, metrics);
    if (row.series.kind == DeviceKind::kGpu || row.series.kind == DeviceKind::kNpu) AddAcceleratorMemory(row, metrics);
    for (const GpuEngineReading& engine : row.engines) AddEngine(engine, metrics);
  }
}

}  // namespace zorv::core
