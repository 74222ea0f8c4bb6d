/*
 * Reads disk health and reliability counters through two WMI queries and turns them into devices
 * and metrics. The volumes are matched to disk numbers first, so that a disk holding a single
 * known volume can report under that volume's device id. The physical disks are then read before
 * the counters, because the builder remembers them by number and attaches the counters to the same
 * device. Both queries share one time budget and can be stopped between objects. The result says
 * whether it is incomplete.
 */
#include "providers/windows/hardware/storage/reliability_counters.h"

#include <cmath>
#include <cwchar>
#include <map>
#include <optional>
#include <set>

#include "platform/utf.h"
#include "providers/windows/hardware/stable_id_slug.h"
#include "providers/windows/hardware/storage/storage_metrics.h"
#include "providers/windows/hardware/storage/storage_queries.h"

namespace zorv::providers {
namespace {

constexpr core::SourceId kSourceId = "windows.storage.reliability";
constexpr std::int64_t kTimeBudgetNs = core::kNsPerSecond;

// Each row maps a WMI property to a metric; the scale converts the property's unit to the metric's
// and stays 1 where they agree.
constexpr struct {
  const wchar_t* property;
  StorageMetric metric;
  double scale = 1;
} kCounters[] = {
    {L"Temperature", DiskTemperature("storage.temperature.0.celsius", "Temperature")},
    {L"TemperatureMax", DiskTemperature("storage.temperature.maximum.celsius", "Maximum Temperature")},
    {L"Wear", kDiskLifeUsed},
    {L"PowerOnHours", kDiskPowerOnTime, kDiskSecondsPerHour},
    {L"ReadErrorsTotal", SmartTotal("storage.smart.read_errors_total", "Read Errors")},
    {L"ReadErrorsUncorrected", SmartTotal("storage.smart.read_errors_uncorrected", "Uncorrected Read Errors")},
    {L"WriteErrorsTotal", SmartTotal("storage.smart.write_errors_total", "Write Errors")},
    {L"WriteErrorsUncorrected", SmartTotal("storage.smart.write_errors_uncorrected", "Uncorrected Write Errors")},
};

// Empty when missing.
std::string TextOf(const WmiValue& value) {
  // A value of another type, such as a number, gives an empty string too.
  const auto* text = std::get_if<std::wstring>(&value);
  return text ? platform::ToUtf8(*text) : std::string();
}

// WMI hands over 64-bit integers as text, so both forms are accepted. Text needs only a leading
// number: "41" and "41 C" give 41, while an empty text, "n/a" and "inf" give nothing.
std::optional<double> NumberOf(const WmiValue& value) {
  if (const auto* number = std::get_if<double>(&value)) return *number;
  const auto* text = std::get_if<std::wstring>(&value);
  if (!text) return std::nullopt;
  wchar_t* end = nullptr;
  const double number = std::wcstod(text->c_str(), &end);
  if (end == text->c_str() || !std::isfinite(number)) return std::nullopt;
  return number;
}

// Nothing for "unknown" and whatever else Windows may report.
std::optional<bool> IsUnwell(std::optional<double> health_status) {
  constexpr double kHealthy = 0, kWarning = 1, kUnhealthy = 2;
  // A missing status compares unequal to each constant and so falls through to the end.
  if (health_status == kHealthy) return false;
  if (health_status == kWarning || health_status == kUnhealthy) return true;
  return std::nullopt;
}

// By disk number in decimal, which is how WMI names a disk.
using VolumesByDisk = std::multimap<std::string, const SnapshotStorageDevice*>;

// The map points into the given vector, which must outlive it and stay unchanged.
VolumesByDisk FindVolumesByDisk(const std::vector<SnapshotStorageDevice>& volumes, const StorageSystem& system) {
  VolumesByDisk by_disk;
  for (const SnapshotStorageDevice& volume : volumes) {
    if (volume.root.size() < 2 || volume.root[1] != ':') continue;
    // Only the letter and colon are used: "C:\" is opened as "\\.\C:", which is the volume and not
    // its root folder.
    const platform::DeviceControl device = system.open(LR"(\\.\)" + platform::Utf8ToWide(volume.root.substr(0, 2)));
    if (!device) continue;
    const std::vector<std::uint32_t> disks = QueryVolumeExtentDisks(device);
    if (disks.size() == 1) by_disk.emplace(std::to_string(disks[0]), &volume);
  }
  return by_disk;
}

core::HardwareDeviceDescriptor MakeReliabilityDisk(const std::string& identity, const std::string& name,
                                                   const std::string& number) {
  auto disk = core::MakeHardwareDeviceDescriptor("windows/storage/reliability/" + MakeStableIdSlug(identity),
                                                 core::HardwareDeviceClass::kStorage,
                                                 name.empty() ? "Physical Disk" : name, "");
  if (!number.empty()) disk.attributes.emplace(kPhysicalDiskNumberAttribute, number);
  return disk;
}

// Turns WMI's objects into metrics. A disk becomes a device with its first metric.
class ReliabilityExtrasBuilder {
 public:
  ReliabilityExtrasBuilder(VolumesByDisk volumes, const core::Provenance& provenance)
      : volumes_(std::move(volumes)), provenance_(provenance) {}

  // The disk is remembered even when it reports no usable health status, because AddCounters looks
  // it up later. Without a number it could not be found again, so it is skipped.
  void AddPhysicalDisk(const WmiObject& object) {
    const std::string number = TextOf(object(L"DeviceId"));
    if (number.empty()) return;
    auto& disk = disks_[number] =
        MakeReliabilityDisk("physical-disk-" + number, TextOf(object(L"FriendlyName")), number);
    // Taking over the volume's id puts the metrics on the device already known by it. With two
    // volumes, say C: and D: on disk 0, neither could stand for the disk, so it keeps an id of its
    // own.
    if (volumes_.count(number) == 1) {
      const SnapshotStorageDevice& volume = *volumes_.find(number)->second;
      disk.id = core::MakeDeviceId(volume.series);
      disk.name = volume.root;
    }
    if (std::string serial = TextOf(object(L"SerialNumber")); !serial.empty()) {
      disk.attributes.emplace("serial", std::move(serial));
    }
    // Healthy adds a value of 0 and unwell a value of 1. An unknown status adds nothing, so it is
    // not mistaken for good health.
    if (const std::optional<bool> unwell = IsUnwell(NumberOf(object(L"HealthStatus")))) {
      MetricsOf(disk).Add(kDiskCriticalWarning, "MSFT_PhysicalDisk HealthStatus", *unwell);
      Describe(disk, "Windows Storage health and reliability counters");
    }
  }

  void AddCounters(const WmiObject& object) {
    const std::optional<core::HardwareDeviceDescriptor> disk = DiskOfCounters(object);
    if (!disk) return;
    // Counting the samples shows whether any property was usable. If none was, no device without
    // metrics is added.
    const std::size_t before = extras_.samples.size();
    for (const auto& [property, metric, scale] : kCounters) {
      if (const auto value = NumberOf(object(property))) {
        MetricsOf(*disk).Add(metric, "MSFT_StorageReliabilityCounter", *value * scale);
      }
    }
    if (extras_.samples.size() > before) Describe(*disk, "Windows Storage reliability counters");
  }

  core::HardwareTelemetryExtras Take() { return std::move(extras_); }

 private:
  // Falls back to a device of its own when the first query did not yield the disk: number 1 with
  // an object id gets its id from the object id and the name "Physical Disk 1". An object with
  // neither a number nor an object id is dropped.
  std::optional<core::HardwareDeviceDescriptor> DiskOfCounters(const WmiObject& object) const {
    const std::string number = TextOf(object(L"DeviceId"));
    if (const auto known = disks_.find(number); known != disks_.end()) return known->second;
    std::string identity = TextOf(object(L"ObjectId"));
    if (identity.empty()) identity = number;
    if (identity.empty()) return std::nullopt;
    return MakeReliabilityDisk(identity, number.empty() ? "" : "Physical Disk " + number, number);
  }

  StorageMetricWriter MetricsOf(const core::HardwareDeviceDescriptor& disk) {
    return {extras_, disk.id, provenance_, kReliabilityPeriodNs};
  }

  void Describe(const core::HardwareDeviceDescriptor& disk, const char* detail) {
    // The first description of an id wins, so a disk that gave both health and counters appears
    // once, with the text set by AddPhysicalDisk.
    if (described_.insert(disk.id).second) extras_.devices.emplace_back(disk).detail = detail;
  }

  VolumesByDisk volumes_;
  core::Provenance provenance_;
  std::map<std::string, core::HardwareDeviceDescriptor> disks_;  // by number
  std::set<std::string> described_;
  core::HardwareTelemetryExtras extras_;
};

// False when cut short. A class that this Windows lacks fails before its first object, and counts as empty.
bool VisitObjects(const WmiCursor& next, const ReliabilityJob& job, const std::function<bool()>& out_of_time,
                  const std::function<void(const WmiObject&)>& visit) {
  // A query that gave no cursor counts as finished and empty, not as cut short.
  if (!next) return true;
  bool any_arrived = false;
  while (!job.Stopped()) {
    const std::variant<WmiObject, WmiPause> step = next();
    if (const auto* object = std::get_if<WmiObject>(&step)) {
      visit(*object);
      any_arrived = true;
      continue;
    }
    const WmiPause pause = std::get<WmiPause>(step);
    // The clock is checked only when the cursor pauses, so objects already on their way are still
    // taken. A failure after some objects means the list is partial; before the first it means an
    // empty class.
    if (out_of_time() || (pause == WmiPause::kFailed && any_arrived)) return false;
    // A timeout with budget left only means that nothing has arrived yet, so the loop asks again.
    if (pause != WmiPause::kTimedOut) return true;
  }
  return false;
}

}  // namespace

ReliabilityRead QueryReliabilityCounters(const ReliabilityJob& job, const WmiConnection& wmi,
                                         const StorageSystem& system, const std::function<std::int64_t()>& now_ns) {
  ReliabilityExtrasBuilder builder(FindVolumesByDisk(job.volumes, system),
                                   core::MakeProvenance(kSourceId, job.request, job.passTimeNs));
  // The deadline is computed once, when the lambda is made. Both queries count against it, while
  // the volume lookup above does not.
  const auto out_of_time = [&now_ns, deadline_ns = now_ns() + kTimeBudgetNs] { return now_ns() >= deadline_ns; };

  const bool all_disks = VisitObjects(wmi(L"SELECT * FROM MSFT_PhysicalDisk"), job, out_of_time,
                                      [&](const WmiObject& object) { builder.AddPhysicalDisk(object); });
  // A stopped job returns no metrics at all, unlike one that ran out of time, which returns what
  // it has gathered.
  if (job.Stopped()) return {.incomplete = true};
  // Runs even if the disk list was cut short; counters of disks not reached then go to devices
  // made by DiskOfCounters.
  const bool all_counters = VisitObjects(wmi(L"SELECT * FROM MSFT_StorageReliabilityCounter"), job, out_of_time,
                                         [&](const WmiObject& object) { builder.AddCounters(object); });
  if (job.Stopped()) return {.incomplete = true};
  return {builder.Take(), !all_disks || !all_counters};
}

}  // namespace zorv::providers
