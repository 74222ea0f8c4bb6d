/*
 * Lists the mounted logical volumes as storage devices, with capacity, bus type and disk
 * performance. A pass first describes every root, then assigns generations and drops state of
 * volumes that are gone, and only then reads the counters. Bus types and open performance handles
 * are kept between passes under the lowercase volume name, and each handle's state also holds the
 * previous counters, from which rates are worked out. A stop request is checked between steps and
 * ends the pass with a cancelled result instead of a partial list.
 */
#include "providers/windows/system/logical_volumes.h"

#include <array>
#include <span>

#include "core/model/lowercase.h"
#include "core/sampling/counter_rates.h"
#include "platform/system_error.h"
#include "platform/utf.h"
#include "platform/win32_errors.h"

namespace zorv::providers {
namespace {

using core::MakeMetricReadingFromUnsigned;
using core::MakeMetricReadingWithStatus;
using core::Provenance;
using core::ReadingStatus;
using platform::DiskPerformanceCounters;

// These buses decide how a volume is treated: the first three rule out performance handles, and a
// file-backed volume is not listed at all.
constexpr std::uint32_t kUsbBus = 7, kSdBus = 12, kMmcBus = 13, kFileBackedBus = 15;

struct BusName {
  std::uint32_t bus;
  const char* name;
};

constexpr BusName kBusNames[] = {{1, "SCSI"}, {3, "ATA"},   {kUsbBus, "USB"}, {8, "RAID"},
                                 {10, "SAS"}, {11, "SATA"}, {14, "Virtual"},  {17, "NVMe"}};

// An unknown bus equals no entry, so it ends in the same empty text as a bus that is not in the
// table.
const char* StorageBusTypeName(std::optional<std::uint32_t> bus) {
  for (const BusName& known : kBusNames) {
    if (known.bus == bus) return known.name;
  }
  return "";
}

std::optional<std::uint32_t> QueryStorageBusType(const platform::DeviceControl& device) {
  constexpr std::uint32_t kIoctlStorageQueryProperty = 0x2D1400;
  // Zeros in both leading fields ask for the device property by the standard query.
  constexpr std::array<std::byte, 12> kStandardDeviceQuery{};
  constexpr std::size_t kDescriptorSize = 40, kBusTypeOffset = 28;

  alignas(std::uint32_t) std::array<std::byte, 1024> descriptor{};
  const platform::DeviceReply reply = device(kIoctlStorageQueryProperty, kStandardDeviceQuery, descriptor);
  // The buffer starts out zeroed, so without the size check a short reply would pass for bus 0
  // instead of an unknown one.
  if (!reply.Succeeded() || reply.size < kDescriptorSize) return std::nullopt;
  return core::ReadAt<std::uint32_t>(descriptor, kBusTypeOffset);
}

// A handle kept open on a removable volume would stop the user from ejecting it.
bool IsPerformanceEligibleVolume(const DriveFacts& drive, std::optional<std::uint32_t> bus) {
  // An unknown bus differs from all three, so such a volume stays eligible unless the drive itself
  // is reported as removable.
  return !drive.removable && bus != kUsbBus && bus != kSdBus && bus != kMmcBus;
}

void FillCapacity(core::DeviceSnapshot& device, const DriveFacts& drive, const Provenance& provenance) {
  if (drive.capacityError == 0) {
    device.capacityBytes = MakeMetricReadingFromUnsigned(drive.totalBytes, provenance);
    // Under a quota the total is the user's and the free space the volume's, which may be more.
    device.usedBytes = MakeMetricReadingWithStatus(ReadingStatus::kFailed, provenance);
    // The subtraction is unsigned. A total of 100 with 40 free gives 60 used, but with 150 free it
    // would wrap to a huge number, so the reading stays failed.
    if (drive.freeBytes <= drive.totalBytes) {
      device.usedBytes = MakeMetricReadingFromUnsigned(drive.totalBytes - drive.freeBytes, provenance);
    }
  } else {
    device.capacityBytes = device.usedBytes =
        MakeMetricReadingWithStatus(platform::Win32ErrorCategory(drive.capacityError), provenance);
  }
  device.storage.formattedCapacityBytes = device.capacityBytes;
  device.dedicatedMemoryBytes = device.sharedMemoryBytes =
      MakeMetricReadingWithStatus(ReadingStatus::kNotApplicable, provenance);
}

// Gives all six performance readings the same status, either as the final word or as a base that
// FillPerformance then overwrites where it can.
void MarkPerformance(core::DeviceSnapshot& device, ReadingStatus status, const Provenance& provenance) {
  const auto absent = MakeMetricReadingWithStatus(status, provenance);
  device.utilizationPct = device.readRate = device.writeRate = device.storage.averageResponseTimeMs = absent;
  device.storage.readBytesTotal = device.storage.writeBytesTotal = absent;
}

// Access denied is the one cause worth telling apart here; every other error becomes a plain
// failure.
ReadingStatus PerformanceFailure(std::uint32_t error) {
  const bool denied = platform::Win32ErrorCategory(error) == ReadingStatus::kAccessDenied;
  return denied ? ReadingStatus::kAccessDenied : ReadingStatus::kFailed;
}

// The totals need one set of counters and are filled on the first pass. Rates, response time and
// activity need two, so they stay pending until a valid earlier set exists, and also when the
// counters have gone backwards, as a difference would then mean nothing.
void FillPerformance(core::DeviceSnapshot& device, const DiskPerformanceCounters& previous,
                     const DiskPerformanceCounters& current, std::int64_t elapsed_ns, const Provenance& provenance) {
  MarkPerformance(device, ReadingStatus::kPending, provenance);
  device.storage.readBytesTotal = MakeMetricReadingFromUnsigned(current.bytesRead, provenance);
  device.storage.writeBytesTotal = MakeMetricReadingFromUnsigned(current.bytesWritten, provenance);
  if (!previous.valid || platform::DiskCountersWentBackwards(previous, current)) return;

  device.readRate = core::RateFromCounters(previous.bytesRead, current.bytesRead, elapsed_ns, provenance);
  device.writeRate = core::RateFromCounters(previous.bytesWritten, current.bytesWritten, elapsed_ns, provenance);
  device.storage.averageResponseTimeMs = core::MakeReading(platform::DiskResponseTimeMs(previous, current), provenance);
  // Without a usable activity figure the utilization keeps the pending status set above.
  if (const auto activity = platform::DiskActivityPercent(previous, current)) {
    device.utilizationPct = core::MakeReading(*activity, provenance);
  }
}

DiskDeviceReadResult Cancelled(const char* message) {
  return {.cancelled = true, .error = platform::kErrorCancelled, .message = message};
}

DiskDeviceReadResult DriveListFailure(platform::StringListStatus status) {
  if (status == platform::StringListStatus::kCancelled) return Cancelled("Logical-drive enumeration cancelled");
  if (status == platform::StringListStatus::kMalformed) {
    return {.error = platform::kErrorInvalidData, .message = "GetLogicalDriveStringsW returned malformed data"};
  }
  return {.error = platform::kErrorGenFailure, .message = "GetLogicalDriveStringsW failed"};
}

}  // namespace

// Works in two rounds, because the generations can be assigned only when the full set of reported
// volumes is known. State is pruned between the rounds, so that a volume that has gone does not
// keep its handle open.
DiskDeviceReadResult LogicalVolumeReader::ReadDiskDevices(const core::SampleRequest& request, std::int64_t now) {
  const std::stop_token& stop = request.stopToken;
  if (stop.stop_requested()) return DriveListFailure(platform::StringListStatus::kCancelled);
  const platform::StringListResult roots = source_->Roots(stop);
  if (roots.status != platform::StringListStatus::kOk) {
    Reset();
    return DriveListFailure(roots.status);
  }

  const auto provenance = core::MakeProvenance("windows.disk.capacity", request, now, core::ProvenanceFlag::kSecondary);
  std::vector<VolumeCandidate> volumes;
  // The first set holds every volume met, the second only those listed. A file-backed volume is in
  // the first alone, which keeps its bus type cached though it is skipped on each pass.
  std::set<std::string> seen, reported;
  for (const std::wstring& root : roots.strings) {
    // Leaving here comes before the pruning. A half-filled set would otherwise throw away the
    // state of volumes not reached yet.
    if (stop.stop_requested()) return Cancelled("Disk volume enumeration cancelled");
    if (auto volume = DescribeRoot(root, seen, provenance)) {
      reported.insert(volume->device.series.key);
      volumes.push_back(std::move(*volume));
    }
  }

  const core::AppearanceGenerations& generations = appearances_.AssignAppearanceGenerations(reported);
  std::erase_if(bus_types_, [&](const auto& entry) { return !seen.contains(entry.first); });
  std::erase_if(performance_, [&](const auto& entry) { return !reported.contains(entry.first); });
  if (stop.stop_requested()) return Cancelled("Disk state pruning cancelled");

  DiskDeviceReadResult result{.complete = true};
  for (VolumeCandidate& volume : volumes) {
    if (stop.stop_requested()) return Cancelled("Disk performance collection cancelled");
    // The lookup throws for a missing key, so each listed volume must have been put in the
    // reported set above.
    volume.device.series.index = generations.at(volume.device.series.key);
    ReadVolumePerformance(volume, request, now);
    result.devices.push_back(std::move(volume.device));
  }
  result.message = volumes.empty() ? "Logical-drive inventory refreshed (empty)"
                                   : "Logical-drive inventory and performance counters refreshed";
  return result;
}

// Gives nothing for a root without a volume name, for a volume already met under another root, and
// for a file-backed one. When two roots lead to one volume, the first in the list supplies the
// device's name.
std::optional<LogicalVolumeReader::VolumeCandidate> LogicalVolumeReader::DescribeRoot(const std::wstring& root,
                                                                                      std::set<std::string>& seen,
                                                                                      const Provenance& provenance) {
  VolumeCandidate volume{.devicePath = source_->VolumeName(root)};
  // The key is made before the backslash is cut off, so it keeps the backslash while the device
  // path loses it. Both maps and the device series use this form.
  const std::string key = core::LowercaseString(platform::ToUtf8(volume.devicePath));
  if (key.empty() || !seen.insert(key).second) return std::nullopt;
  // With the backslash the path names the root folder, not the volume.
  if (volume.devicePath.ends_with(L'\\')) volume.devicePath.pop_back();
  const std::optional<std::uint32_t> bus = BusType(key, volume.devicePath);
  if (bus == kFileBackedBus) return std::nullopt;

  const DriveFacts drive = source_->Describe(root);
  volume.performanceEligible = IsPerformanceEligibleVolume(drive, bus);
  core::DeviceSnapshot& device = volume.device;
  device.series = {core::DeviceKind::kStorage, key};
  device.name = platform::ToUtf8(root);
  device.description = "Logical-volume performance fallback " + key;
  device.storage.mediaType = core::TextReadingOrUnavailable(provenance, StorageBusTypeName(bus));
  device.storage.isSystemDisk = core::MakeFlagReadingFromBool(drive.holdsWindows, provenance);
  FillCapacity(device, drive, provenance);
  return volume;
}

// Only a known bus is remembered. After a failed open or query, the next pass asks again.
std::optional<std::uint32_t> LogicalVolumeReader::BusType(const std::string& key, const std::wstring& device_path) {
  if (const auto known = bus_types_.find(key); known != bus_types_.end()) return known->second;
  const platform::OpenedDevice device = source_->Open(device_path);
  const auto bus = device.control ? QueryStorageBusType(device.control) : std::nullopt;
  if (bus) bus_types_.emplace(key, *bus);
  return bus;
}

void LogicalVolumeReader::ReadVolumePerformance(VolumeCandidate& volume, const core::SampleRequest& request,
                                                std::int64_t now) {
  const auto provenance =
      core::MakeProvenance("windows.disk.performance", request, now, core::ProvenanceFlag::kSecondary);
  const std::string& key = volume.device.series.key;
  // Erasing the state closes the account for this volume: the next eligible pass opens it anew and
  // has no earlier counters, so its rates start as pending again.
  const auto give_up = [&](ReadingStatus status) {
    performance_.erase(key);
    MarkPerformance(volume.device, status, provenance);
  };

  // Giving up here also drops a handle kept from a time when the volume was still eligible.
  if (!volume.performanceEligible) return give_up(ReadingStatus::kNotApplicable);
  if (!performance_.contains(key)) {
    platform::OpenedDevice opened = source_->Open(volume.devicePath);
    if (!opened.control) return give_up(PerformanceFailure(opened.error));
    performance_.try_emplace(key, std::move(opened.control));
  }
  LogicalVolumePerformanceState& state = performance_.at(key);
  const platform::DiskCountersReply reply = state.handle.Read();
  if (!reply.counters.valid) return give_up(PerformanceFailure(reply.error));

  FillPerformance(volume.device, state.previous, reply.counters, request.elapsedNs, provenance);
  // The new counters become the baseline even when they went backwards, so one reset costs a
  // single pass without rates.
  state.previous = reply.counters;
}

}  // namespace zorv::providers
