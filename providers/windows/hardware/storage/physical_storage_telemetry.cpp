/*
 * Collects metrics from each physical disk at three paces: performance counters on every call,
 * temperatures and health records only when their own periods are over. Collect first renews the
 * disk list if that is due, then probes the disks one by one, and finally merges the snapshot's
 * volumes into the result. State that must outlive a call, namely the last counters and the cached
 * probe results, is kept per disk id, so it follows a disk whose number changes. A disk that
 * cannot be opened is still reported as a device, with its cached values marked stale.
 */
#include "providers/windows/hardware/storage/physical_storage_telemetry.h"

#include <algorithm>

#include "core/model/clock.h"
#include "providers/windows/hardware/period.h"
#include "providers/windows/hardware/storage/ata_smart.h"
#include "providers/windows/hardware/storage/nvme_health.h"
#include "providers/windows/hardware/storage/storage_metrics.h"
#include "providers/windows/hardware/storage/storage_queries.h"
#include "providers/windows/hardware/telemetry_metric.h"

namespace zorv::providers {
namespace {

using Counters = platform::DiskPerformanceCounters;
using Group = core::HardwareMetricGroup;
using Kind = core::HardwareMetricValueKind;
using Unit = core::HardwareMetricUnit;

constexpr core::SourceId kSourceId = "windows.storage.physical";
// The periods are minimum gaps, checked only when Collect runs. With a pass every 2 seconds,
// temperatures are due on every third pass, 6 seconds apart.
constexpr std::int64_t kEnumerationPeriodNs = 4 * core::kNsPerSecond;
constexpr std::int64_t kTemperaturePeriodNs = 5 * core::kNsPerSecond;
constexpr std::int64_t kHealthPeriodNs = 30 * core::kNsPerSecond;

constexpr StorageMetric kCapacity{
    "storage.capacity_bytes", "Capacity", Group::kGeneral, Unit::kBytes, Kind::kFixed, false};

constexpr struct {
  std::string_view id, caption;
  Unit unit;
  std::string_view sourceName;
  std::uint64_t Counters::* counter;
} kTotals[] = {
    {"storage.read_bytes_total", "Read", Unit::kBytes, "IOCTL_DISK_PERFORMANCE BytesRead", &Counters::bytesRead},
    {"storage.write_bytes_total", "Written", Unit::kBytes, "IOCTL_DISK_PERFORMANCE BytesWritten",
     &Counters::bytesWritten},
    {"storage.read_operations_total", "Reads", Unit::kCount, "IOCTL_DISK_PERFORMANCE ReadCount", &Counters::readCount},
    {"storage.write_operations_total", "Writes", Unit::kCount, "IOCTL_DISK_PERFORMANCE WriteCount",
     &Counters::writeCount},
};

core::HardwareDeviceDescriptor DescribeDisk(const PhysicalStorageDisk& disk) {
  auto device =
      core::MakeHardwareDeviceDescriptor(disk.id, core::HardwareDeviceClass::kStorage, disk.name, disk.description);
  device.attributes = {{"bus", std::string(StorageBusTypeName(disk.busType))},
                       {kPhysicalDiskNumberAttribute, std::to_string(disk.number)}};
  if (!disk.serial.empty()) device.attributes.emplace("serial", disk.serial);
  return device;
}

// The handle's end switches the counters off again.
Counters ReadDiskPerformanceCounters(const platform::DeviceControl& device) {
  return platform::VolumePerformanceHandle(device).Read().counters;
}

// Needs seconds above zero and counters that have not gone backwards; AddCounters checks both
// before it calls this.
void AddRates(const StorageMetricWriter& metrics, const Counters& previous, const Counters& current, double seconds) {
  const auto add = [&](std::string_view id, std::string_view caption, Group group, Unit unit,
                       std::string_view source_name, double value) {
    metrics.Add({id, caption, group, unit, Kind::kRate, true}, source_name, value);
  };
  const auto growth = [&](std::uint64_t Counters::* counter) {
    // The subtraction is unsigned, so a counter that shrank would wrap to a huge growth instead of
    // a negative one.
    return static_cast<double>(current.*counter - previous.*counter);
  };
  add("storage.read_bytes_per_second", "Read Speed", Group::kSpeed, Unit::kBytesPerSecond,
      "IOCTL_DISK_PERFORMANCE byte delta", growth(&Counters::bytesRead) / seconds);
  add("storage.write_bytes_per_second", "Write Speed", Group::kSpeed, Unit::kBytesPerSecond,
      "IOCTL_DISK_PERFORMANCE byte delta", growth(&Counters::bytesWritten) / seconds);
  // Both times are in the same unit, which cancels out: a span of 1000 with 750 idle gives 25
  // percent. Without a span there is nothing to divide by, and idle time beyond the span would
  // give a negative share, so the metric is left out in both cases.
  if (const double span = growth(&Counters::queryTime), idle = growth(&Counters::idleTime); span > 0 && idle <= span) {
    add("storage.activity_pct", "Active Time", Group::kUtilization, Unit::kPercent,
        "IOCTL_DISK_PERFORMANCE non-idle query time", (span - idle) * 100 / span);
  }
  add("storage.average_response_time_ms", "Average Response Time", Group::kSpeed, Unit::kMilliseconds,
      "IOCTL_DISK_PERFORMANCE service time delta", platform::DiskResponseTimeMs(previous, current));
}

void AddCounters(const StorageMetricWriter& metrics, StorageDiskProbeState& state, const Counters& current) {
  const std::int64_t now_ns = metrics.provenance.timeNs;
  // The base is replaced even by an invalid reading. After a failed pass the next valid one
  // therefore gives totals only, and rates return with the one after it.
  const Counters previous = std::exchange(state.counters, current);
  // Not the pass's own elapsed time: the previous reading may be that of a manual probe, minutes ago.
  const std::int64_t span_ns = now_ns - std::exchange(state.countersNs, now_ns);
  if (!current.valid) return;

  for (const auto& total : kTotals) {
    // A double holds whole numbers exactly up to 2^53, which is about 9 petabytes for the byte
    // totals.
    metrics.Add({total.id, total.caption, Group::kCounters, total.unit, Kind::kTotal, false}, total.sourceName,
                static_cast<double>(current.*total.counter));
  }
  // Two readings with the same time would divide by zero, and counters that restarted have no
  // meaningful growth. The current reading is already stored as the base for the next pass.
  if (previous.valid && span_ns > 0 && !platform::DiskCountersWentBackwards(previous, current)) {
    AddRates(metrics, previous, current, static_cast<double>(span_ns) / core::kNsPerSecond);
  }
}

bool ProbeTemperatures(const platform::DeviceControl& device, const StorageMetricWriter& metrics) {
  const auto temperatures = ReadStorageTemperatures(device);
  // Only a missing answer is a failure. An answer with no sensors in it counts as success and so
  // replaces the cached values with none.
  if (!temperatures) return false;
  for (const auto& [index, celsius] : *temperatures) {
    metrics.AddTemperature(index, "Temperature", "StorageDeviceTemperatureProperty", celsius);
  }
  return true;
}

bool ProbeHealth(const platform::DeviceControl& device, const StorageMetricWriter& metrics, const StorageLog& log) {
  // The ATA query is made only when the disk gave no NVMe record, so one probe never mixes metrics
  // of both kinds.
  if (const auto record = ReadNvmeHealthLog(device, log)) {
    DecodeNvmeHealthLog(*record, metrics, log);
    return true;
  }
  const auto reading = ReadAtaSmart(device, log);
  if (reading) DecodeAtaSmartAttributes(*reading, metrics, log);
  return reading.has_value();
}

// A probe that fails leaves the old values, as stale.
template <typename Probe>
void RefreshWhenDue(StorageProbeCache& cache, std::int64_t period_ns, const StorageMetricWriter& pass, Probe probe) {
  if (!IsPeriodOver(cache.attemptedNs, pass.provenance.timeNs, period_ns)) return;
  // Set before the probe and whatever its outcome, so a disk that fails is left alone for a full
  // period and not asked again in the next pass.
  cache.attemptedNs = pass.provenance.timeNs;
  core::HardwareTelemetryExtras fresh;
  // The probe writes into its own extras, not into those of the pass, so a failed attempt leaves
  // no partial results behind. The period goes along as the interval of these metrics, in place of
  // the pass's.
  const bool answered = probe(StorageMetricWriter{fresh, pass.deviceId, pass.provenance, period_ns});
  cache.metrics = answered ? std::move(fresh) : CopyTelemetryAsStale(std::move(cache.metrics));
}

// A temperature that both give is taken from the one that is asked more often.
void AppendCachedProbeResults(const StorageDiskProbeState& state, core::HardwareTelemetryExtras& extras) {
  // Matches by metric key among the cached temperature samples, including those gone stale. It
  // serves descriptors and samples alike, so that a metric dropped from the health record leaves
  // neither behind.
  const auto superseded = [&](const auto& metric) {
    const auto& newer = state.temperatures.metrics.samples;
    return std::ranges::find(newer, metric.key, &core::HardwareMetricSample::key) != newer.end();
  };
  // A copy, because the cache must stay whole for the passes in which no health probe is due.
  core::HardwareTelemetryExtras health = state.health.metrics;
  std::erase_if(health.metricDescriptors, superseded);
  std::erase_if(health.samples, superseded);
  extras.Append(std::move(health));
  extras.Append(state.temperatures.metrics);
}

}  // namespace

core::HardwareTelemetryExtras WindowsPhysicalStorageTelemetryState::Collect(const core::SystemSnapshot& snapshot,
                                                                            const core::SampleRequest& request,
                                                                            std::int64_t now_ns) {
  if (IsPeriodOver(enumerated_ns_, now_ns, kEnumerationPeriodNs)) RefreshDisks(now_ns);
  core::HardwareTelemetryExtras extras;
  for (const PhysicalStorageDisk& disk : disks_) extras.Append(ProbeDisk(disk, request, now_ns));
  // Comes after the loop because it works on the devices and metrics that the disks have added to
  // the extras.
  MergeVolumesWithDisks(extras, snapshot.devices, disks_, volume_map_, system_);
  return extras;
}

void WindowsPhysicalStorageTelemetryState::RefreshDisks(std::int64_t now_ns) {
  // Recorded before the listing, so a failed one is not repeated until the period has passed.
  // Until then the old disks, volume map and states stay in use.
  enumerated_ns_ = now_ns;
  std::optional<std::vector<PhysicalStorageDisk>> disks = EnumeratePhysicalStorageDisks(system_);
  if (!disks) return;
  disks_ = std::move(*disks);
  volume_map_ = BuildVolumeDiskMap(system_);

  std::map<std::string, StorageDiskProbeState> kept;
  // Moves each state over without copying it. For a new disk extract gives an empty node, whose
  // insertion does nothing; ProbeDisk creates the state on first use. States of disks no longer
  // listed vanish with the old map.
  for (const PhysicalStorageDisk& disk : disks_) kept.insert(probe_states_.extract(disk.id));
  probe_states_ = std::move(kept);
}

core::HardwareTelemetryExtras WindowsPhysicalStorageTelemetryState::ProbeDisk(const PhysicalStorageDisk& disk,
                                                                              const core::SampleRequest& request,
                                                                              std::int64_t now_ns) {
  system_.log("Probing disk " + std::to_string(disk.number) + ": model=" + disk.name +
              ", bus=" + std::string(StorageBusTypeName(disk.busType)) + " (" + std::to_string(disk.busType) + ")");
  core::HardwareTelemetryExtras extras{.devices = {DescribeDisk(disk)}};
  const StorageMetricWriter metrics{extras, disk.id, core::MakeProvenance(kSourceId, request, now_ns),
                                    request.intervalNs};
  StorageDiskProbeState& state = probe_states_[disk.id];
  const platform::DeviceControl device = system_.open(disk.interfacePath);

  // The capacity dates from the last enumeration, not from this pass, and is reported only while
  // the disk can be opened.
  if (device && disk.capacityBytes) {
    metrics.Add(kCapacity, "IOCTL_DISK_GET_DRIVE_GEOMETRY_EX", static_cast<double>(*disk.capacityBytes));
  }
  // Called even without a device, so that the stored base is replaced and the next rates do not
  // reach back across the gap.
  AddCounters(metrics, state, device ? ReadDiskPerformanceCounters(device) : Counters{});
  // A device that did not open makes the probe return false, which marks the cached values as
  // stale.
  RefreshWhenDue(state.temperatures, kTemperaturePeriodNs, metrics,
                 [&](const StorageMetricWriter& fresh) { return device && ProbeTemperatures(device, fresh); });
  RefreshWhenDue(state.health, kHealthPeriodNs, metrics,
                 [&](const StorageMetricWriter& fresh) { return device && ProbeHealth(device, fresh, system_.log); });
  AppendCachedProbeResults(state, extras);
  return extras;
}

// Cached temperatures and health values go with the states, so none of them reappear as stale
// afterwards. The storage system itself is kept.
void WindowsPhysicalStorageTelemetryState::Reset() {
  enumerated_ns_.reset();
  disks_.clear();
  volume_map_.clear();
  probe_states_.clear();
}

}  // namespace zorv::providers
