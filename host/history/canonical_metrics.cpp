/*
 * Copies a snapshot's device rows and system figures and replaces those for which the telemetry
 * frame has a usable value. An Overlay binds the snapshot to one device id. CanonicalDeviceRow
 * picks the metrics to lay over a row by its kind, while CanonicalSystemReadingsOf does the same
 * for the snapshot's own fields. Lookups go through FindTelemetryValue, except for package power,
 * which is taken from the frame even when it has a status but no value. What the frame lacks stays
 * as it was, and the snapshot itself is not written to.
 */
#include "host/history/canonical_metrics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace zorv::host {
namespace {

using core::DeviceSnapshot;
using core::MetricReading;
using core::SystemSnapshot;
using core::UnsignedReading;

// The largest 64-bit unsigned number has no exact double and rounds up to this one, so the range
// test has to refuse equality as well.
constexpr double kBeyondUnsigned = 0x1p64;
constexpr std::string_view kCpuBusy = "cpu.package.utilization.busy_pct";

const MetricReading* FindConsistentMetric(const SystemSnapshot& snapshot, std::string_view device_id,
                                          std::string_view metric_id) {
  // A snapshot may have no frame at all. The result points at the reading that was found, not at a
  // copy, so callers copy what they want to keep.
  const auto* sample = snapshot.telemetry ? snapshot.telemetry->FindMetric(device_id, metric_id) : nullptr;
  return sample && sample->reading.IsConsistent() ? &sample->reading : nullptr;
}

// Lays the metrics of one device over readings. Of two that are laid over the same reading, the later wins.
class Overlay {
 public:
  // Holds the snapshot by reference and must not outlive it. The device id is owned, so it may be
  // built from a temporary string.
  Overlay(const SystemSnapshot& snapshot, std::string device_id)
      : snapshot_(snapshot), device_id_(std::move(device_id)) {}

  // The whole reading is copied, with status and provenance. When nothing is found the target
  // keeps what it has, which lets several metrics be laid over one field as a chain of
  // preferences.
  void operator()(MetricReading& reading, std::string_view metric_id) const {
    if (const MetricReading* found = FindTelemetryValue(snapshot_, device_id_, metric_id)) reading = *found;
  }
  // The frame keeps its numbers as doubles, so a count or size has to pass the whole-number test
  // first. The current reading serves as its own fallback.
  void operator()(UnsignedReading& reading, std::string_view metric_id) const {
    reading = TelemetryUnsignedReading(snapshot_, device_id_, metric_id, reading);
  }

  // Takes the reading by value, so a field of the const snapshot can be given directly. The type
  // of the reading selects which of the two operators above does the work.
  template <typename T>
  core::Reading<T> Over(core::Reading<T> reading, std::string_view metric_id) const {
    (*this)(reading, metric_id);
    return reading;
  }

 private:
  const SystemSnapshot& snapshot_;
  std::string device_id_;
};

// Both sizes have two metric names. If the frame gives a total of 16 GiB and a capacity of 15 GiB,
// the row ends with 15; if it gives just the total, 16 stays. Swapping the lines would swap the
// preference.
void OverlayMemory(const Overlay& overlay, DeviceSnapshot& row) {
  overlay(row.capacityBytes, "memory.physical.total_bytes");
  overlay(row.capacityBytes, "memory.physical.capacity_bytes");
  overlay(row.usedBytes, "memory.physical.in_use_bytes");
  overlay(row.usedBytes, "memory.physical.used_bytes");
}

void OverlayDisk(const Overlay& overlay, DeviceSnapshot& row) {
  overlay(row.utilizationPct, "storage.activity_pct");
  overlay(row.readRate, "storage.read_bytes_per_second");
  overlay(row.writeRate, "storage.write_bytes_per_second");
  overlay(row.capacityBytes, "storage.capacity_bytes");
  overlay(row.storage.readBytesTotal, "storage.read_bytes_total");
  overlay(row.storage.writeBytesTotal, "storage.write_bytes_total");
  overlay(row.storage.averageResponseTimeMs, "storage.average_response_time_ms");
}

// In a network row the read rate is what is received and the write rate what is sent.
void OverlayNetwork(const Overlay& overlay, DeviceSnapshot& row) {
  overlay(row.utilizationPct, "network.utilization_pct");
  overlay(row.readRate, "network.rx_bytes_per_second");
  overlay(row.writeRate, "network.tx_bytes_per_second");
  overlay(row.networkDetails.rxBytesTotal, "network.rx_bytes_total");
  overlay(row.networkDetails.txBytesTotal, "network.tx_bytes_total");
  // One metric feeds both link speeds, so where the frame has it the two agree, even if the row
  // held different figures.
  overlay(row.networkDetails.transmitLinkBitsPerSecond, "network.link_bits_per_second");
  overlay(row.networkDetails.linkBitsPerSecond, "network.link_bits_per_second");
}

// Local memory is laid over non-local, so it wins where both exist. With 2 GiB resident in local
// and 1 GiB in non-local memory, usedBytes is 2 GiB, not the sum of 3.
void OverlayAccelerator(const Overlay& overlay, DeviceSnapshot& row) {
  overlay(row.usedBytes, "accelerator.memory.nonlocal.resident_bytes");
  overlay(row.usedBytes, "accelerator.memory.local.resident_bytes");
  overlay(row.capacityBytes, "accelerator.memory.nonlocal.capacity_bytes");
  overlay(row.capacityBytes, "accelerator.memory.local.capacity_bytes");
  // These two keep the kinds of memory apart, whichever of them usedBytes took above.
  overlay(row.dedicatedMemoryBytes, "accelerator.memory.local.resident_bytes");
  overlay(row.sharedMemoryBytes, "accelerator.memory.nonlocal.resident_bytes");
  for (core::GpuEngineReading& engine : row.engines) {
    // The index is part of the id because engines may share a name. An encoded name of Copy with
    // index 1 asks for accelerator.engine.Copy.1.utilization_pct. Engines that the row does not
    // list are not added.
    overlay(engine.utilization, "accelerator.engine." + core::PercentEncodeIdText(engine.engineName) + "." +
                                    std::to_string(engine.engineIndex) + ".utilization_pct");
  }
}

void OverlayGpu(const Overlay& overlay, DeviceSnapshot& row) {
  overlay(row.utilizationPct, "gpu.utilization_pct");
  overlay(row.gpu.clockHz, "gpu.clock.graphics_hz");
  overlay(row.gpu.maximumClockHz, "gpu.clock.graphics_maximum_hz");
  overlay(row.gpu.memoryClockHz, "gpu.clock.memory_hz");
  overlay(row.gpu.maximumMemoryClockHz, "gpu.clock.memory_maximum_hz");
  overlay(row.gpu.powerDrawW, "gpu.power.board_w");
  overlay(row.gpu.powerLimitW, "gpu.power.board_limit_w");
  overlay(row.gpu.temperatureC, "gpu.temperature.main_c");
  overlay(row.gpu.videoEncodePct, "gpu.video_encode.utilization_pct");
  overlay(row.gpu.videoDecodePct, "gpu.video_decode.utilization_pct");
  OverlayAccelerator(overlay, row);
}

void OverlayNpu(const Overlay& overlay, DeviceSnapshot& row) {
  overlay(row.utilizationPct, "npu.utilization_pct");
  overlay(row.activityPct, "npu.activity_pct");
  overlay(row.npuPowerW, "npu.power_w");
  overlay(row.npuIntervalEnergyJ, "npu.interval_energy_j");
  OverlayAccelerator(overlay, row);
}

// Changes a copy of the snapshot's list, so its order and length stay the same and a processor
// known just to the frame does not appear.
std::vector<core::LogicalProcessorUtilization> CanonicalLogicalProcessors(const SystemSnapshot& snapshot) {
  std::vector<core::LogicalProcessorUtilization> processors = snapshot.logicalProcessors;
  for (core::LogicalProcessorUtilization& processor : processors) {
    const std::string group = std::to_string(processor.group);
    const std::string number = std::to_string(processor.number);
    // Group and number occur in both the device id and the metric id. Processor 5 of group 0 is
    // device cpu:logical:0:5 with metric cpu.logical.0.5.utilization.busy_pct.
    const Overlay overlay(snapshot, "cpu:logical:" + group + ":" + number);
    const std::string stem = "cpu.logical." + group + "." + number + ".utilization.";
    overlay(processor.busyPct, stem + "busy_pct");
    overlay(processor.kernelPct, stem + "kernel_pct");
  }
  return processors;
}

}  // namespace

// A consistent reading may still lack a value. Such a one counts as not found, or it would wipe
// out a figure that the row does have.
const MetricReading* FindTelemetryValue(const SystemSnapshot& snapshot, std::string_view device_id,
                                        std::string_view metric_id) {
  const MetricReading* reading = FindConsistentMetric(snapshot, device_id, metric_id);
  return reading && reading->value ? reading : nullptr;
}

UnsignedReading TelemetryUnsignedReading(const SystemSnapshot& snapshot, std::string_view device_id,
                                         std::string_view metric_id, const UnsignedReading& fallback) {
  const MetricReading* found = FindTelemetryValue(snapshot, device_id, metric_id);
  if (!found) return fallback;
  const double value = *found->value;
  // These tests must precede the cast, which is undefined for a double outside the range. 8.0
  // passes, while 3.5 and -1 give the fallback. So does NaN: it slips through both comparisons but
  // is unequal to its own floor.
  if (value < 0 || value >= kBeyondUnsigned || value != std::floor(value)) return fallback;
  return {static_cast<std::uint64_t>(value), found->provenance, found->status};
}

CanonicalSystemReadings CanonicalSystemReadingsOf(const SystemSnapshot& snapshot) {
  const Overlay cpu(snapshot, core::kCpuPackageDeviceId);
  const Overlay memory(snapshot, core::kMemoryDeviceId);
  const Overlay system(snapshot, core::kSystemDeviceId);
  // Designated initializers have to follow the order in which the struct declares its members. The
  // network totals are looked up under the system device, as they belong to no single adapter.
  return {
      .cpuBusyPct = cpu.Over(snapshot.cpuBusyPct, kCpuBusy),
      .cpuKernelPct = cpu.Over(snapshot.cpuKernelPct, "cpu.package.utilization.kernel_pct"),
      .logicalProcessors = CanonicalLogicalProcessors(snapshot),
      .currentFrequencyHz = CanonicalCpuFrequency(snapshot),
      .baseFrequencyHz = cpu.Over(snapshot.cpu.baseFrequencyHz, "cpu.package.frequency.base_hz"),
      .physicalCores = cpu.Over(snapshot.cpu.physicalCores, "cpu.package.topology.physical_core_count"),
      .sockets = cpu.Over(snapshot.cpu.sockets, "cpu.package.topology.socket_count"),
      .physicalTotalBytes = memory.Over(snapshot.physicalTotalBytes, "memory.physical.total_bytes"),
      .physicalInUseBytes = memory.Over(snapshot.physicalInUseBytes, "memory.physical.in_use_bytes"),
      .physicalAvailableBytes = memory.Over(snapshot.physicalAvailableBytes, "memory.physical.available_bytes"),
      .cachedBytes = memory.Over(snapshot.cachedBytes, "memory.cached_bytes"),
      .memoryPressurePct = memory.Over(snapshot.memoryPressurePct, "memory.pressure_pct"),
      .swapUsedBytes = memory.Over(snapshot.swapUsedBytes, "memory.swap.used_bytes"),
      .swapTotalBytes = memory.Over(snapshot.swapTotalBytes, "memory.swap.total_bytes"),
      .networkRxBytesPerSecond = system.Over(snapshot.networkRxBytesPerSecond, "network.aggregate.rx_bytes_per_second"),
      .networkTxBytesPerSecond = system.Over(snapshot.networkTxBytesPerSecond, "network.aggregate.tx_bytes_per_second"),
      .packagePowerW = CanonicalPackagePower(snapshot),
  };
}

UnsignedReading CanonicalCpuFrequency(const SystemSnapshot& snapshot) {
  return TelemetryUnsignedReading(snapshot, core::kCpuPackageDeviceId, "cpu.package.frequency.average_reported_hz",
                                  snapshot.cpu.currentFrequencyHz);
}

// Has no fallback in the snapshot. A reading without a value is passed on as it is, so that its
// status reaches the caller; a missing or inconsistent one becomes unsupported.
MetricReading CanonicalPackagePower(const SystemSnapshot& snapshot) {
  const MetricReading* power = FindConsistentMetric(snapshot, core::kCpuPackageDeviceId, "cpu.package.power_w");
  return power ? *power : MetricReading{.status = core::ReadingStatus::kUnsupported};
}

// The row is taken by value, and that copy is what gets changed and returned.
DeviceSnapshot CanonicalDeviceRow(const SystemSnapshot& snapshot, DeviceSnapshot row) {
  using enum core::DeviceKind;
  const Overlay overlay(snapshot, core::MakeDeviceId(row.series));
  switch (row.series.kind) {
    case kCpu:
      overlay(row.utilizationPct, kCpuBusy);
      break;
    case kMemory:
      OverlayMemory(overlay, row);
      // Has to follow OverlayMemory, because the percentage may be computed from the used and
      // capacity readings that were just laid over.
      row.utilizationPct = MemoryUsedPercentReading(snapshot, core::kMemoryDeviceId, row.utilizationPct, row.usedBytes,
                                                    row.capacityBytes);
      break;
    case kStorage:
      OverlayDisk(overlay, row);
      break;
    case kNetwork:
      OverlayNetwork(overlay, row);
      break;
    case kGpu:
      OverlayGpu(overlay, row);
      break;
    case kNpu:
      OverlayNpu(overlay, row);
      break;
    case kEnergy:
      // For this kind the field takes the input power metric, so readers must not assume a figure
      // between 0 and 100.
      overlay(row.utilizationPct, "system.power.input_w");
      break;
    default:
      break;
  }
  return row;
}

// Keeps the order of the snapshot's devices, one row for each.
std::vector<DeviceSnapshot> CanonicalDeviceRows(const SystemSnapshot& snapshot) {
  std::vector<DeviceSnapshot> rows;
  rows.reserve(snapshot.devices.size());
  for (const DeviceSnapshot& row : snapshot.devices) rows.push_back(CanonicalDeviceRow(snapshot, row));
  return rows;
}

// Tries the frame's own percentage, then used divided by capacity, then the fallback.
MetricReading MemoryUsedPercentReading(const SystemSnapshot& snapshot, std::string_view device_id,
                                       const MetricReading& fallback, const UnsignedReading& in_use,
                                       const UnsignedReading& capacity) {
  if (const MetricReading* found = FindTelemetryValue(snapshot, device_id, "memory.utilization.used_pct"))
    return *found;
  const std::optional<double> used = core::ReadingNumber(in_use);
  // A missing capacity becomes zero, so the one test below covers both cases and prevents a
  // division by zero.
  const double total = core::ReadingNumber(capacity).value_or(0);
  if (!used || total == 0) return fallback;

  // The result carries the provenance of the later input; on equal times that is the one in use. 6
  // GiB of 8 gives 75, and 9 of 8 is held at 100.
  const bool capacity_is_later = capacity.provenance.timeNs > in_use.provenance.timeNs;
  MetricReading percent = core::MakeMetricReadingFromDouble(
      std::min(*used / total * 100, 100.0), capacity_is_later ? capacity.provenance : in_use.provenance);
  // A percentage is no fresher than its older part, so one input that is not current marks it
  // stale.
  if (!core::StatusIsCurrent(in_use.status) || !core::StatusIsCurrent(capacity.status)) percent.MarkStale();
  return percent;
}

}  // namespace zorv::host
