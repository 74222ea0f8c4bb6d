/*
 * Finds the disk under each volume and joins the two in the extras. BuildVolumeDiskMap asks each
 * drive root ahead of time; MergeVolumesWithDisks looks the volumes up there and groups them by
 * disk number. It then folds a disk into its only volume, or makes it the parent of several. The
 * volume devices are built in a list of their own and appended last, once the folded disks are
 * gone.
 */
#include "providers/windows/hardware/storage/volume_disk_merge.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/model/lowercase.h"
#include "platform/utf.h"
#include "providers/windows/hardware/storage/storage_metrics.h"

namespace zorv::providers {
namespace {

// A volume that appeared since the map was made is asked itself.
std::optional<std::uint32_t> ResolveVolumeDiskNumber(const VolumeDiskMap& volume_map,
                                                     const core::DeviceSnapshot& volume, const StorageSystem& system) {
  if (const auto found = volume_map.find(volume.series.key); found != volume_map.end()) return found->second;
  // Without a drive letter there is no root path to build, so the volume stays without a disk.
  if (volume.name.size() < 2 || volume.name[1] != ':') return std::nullopt;
  const char letter = volume.name[0];
  if (core::LowercaseAscii(letter) < 'a' || core::LowercaseAscii(letter) > 'z') return std::nullopt;
  return QueryVolumeSingleDiskNumber(system, system.volumePath({static_cast<wchar_t>(letter), L':', L'\\'}));
}

// Moves the disk's metrics to the volume by changing the device id in their keys, then removes the
// disk's own device.
void FoldDiskIntoVolume(core::HardwareTelemetryExtras& extras, const PhysicalStorageDisk& disk,
                        core::HardwareDeviceDescriptor& volume) {
  const auto rename = [&](core::MetricKey& key) {
    if (key.deviceId == disk.id) key.deviceId = volume.id;
  };
  // A sample finds its descriptor by key, so both lists must change together. Whatever kept the
  // old id would refer to a device that is erased below.
  for (auto& descriptor : extras.metricDescriptors) rename(descriptor.key);
  for (auto& sample : extras.samples) rename(sample.key);
  std::erase_if(extras.devices, [&](const auto& device) { return device.id == disk.id; });

  // The device now stands for the disk as well, so it gives up the class kStorageVolume that it
  // was made with.
  volume.deviceClass = core::HardwareDeviceClass::kStorage;
  volume.attributes = {{kPhysicalDiskNumberAttribute, std::to_string(disk.number)},
                       {"model", disk.name},
                       {"bus", std::string(StorageBusTypeName(disk.busType))}};
}

}  // namespace

VolumeDiskMap BuildVolumeDiskMap(const StorageSystem& system) {
  VolumeDiskMap volume_map;
  for (const std::wstring& root : system.listDriveRoots()) {
    const std::wstring path = system.volumePath(root);
    if (const auto number = QueryVolumeSingleDiskNumber(system, path)) {
      // Lookups use the key of the volume's series, which is in lower case, so the path must be
      // too. A volume without a number gets no entry and is asked again during the merge.
      volume_map[core::LowercaseString(platform::ToUtf8(path))] = *number;
    }
  }
  return volume_map;
}

void MergeVolumesWithDisks(core::HardwareTelemetryExtras& extras, std::span<const core::DeviceSnapshot> devices,
                           std::span<const PhysicalStorageDisk> disks, const VolumeDiskMap& volume_map,
                           const StorageSystem& system) {
  std::vector<core::HardwareDeviceDescriptor> volumes;
  // Positions in volumes, not pointers, because the vector can move its elements as it grows.
  std::map<std::uint32_t, std::vector<std::size_t>> volumes_by_disk;
  for (const core::DeviceSnapshot& device : devices) {
    if (device.series.kind != core::DeviceKind::kStorage) continue;
    if (const auto number = ResolveVolumeDiskNumber(volume_map, device, system)) {
      // The current size is the position that the push_back below will fill, so nothing may be
      // added to volumes in between.
      volumes_by_disk[*number].push_back(volumes.size());
    }
    volumes.push_back(core::MakeHardwareDeviceDescriptor(
        core::MakeDeviceId(device.series), core::HardwareDeviceClass::kStorageVolume, device.name, device.description));
  }

  for (const auto& [number, indices] : volumes_by_disk) {
    // Should two disks claim one number, the later counts.
    const auto disk = std::find_if(disks.rbegin(), disks.rend(), [&](const auto& it) { return it.number == number; });
    // The number belongs to no known disk, so its volumes stay as they are, without a parent.
    if (disk == disks.rend()) continue;
    // If disk 0 holds C: and D:, both get it as parent and it keeps its metrics. If disk 1 holds
    // only E:, its metrics move to E: and disk 1 disappears as a device.
    if (indices.size() == 1) {
      FoldDiskIntoVolume(extras, *disk, volumes[indices[0]]);
      system.log("Merged physical disk " + std::to_string(number) + " into " + volumes[indices[0]].id);
    } else {
      for (const std::size_t index : indices) volumes[index].parentId = disk->id;
    }
  }
  // Volumes whose disk could not be found are in this list too.
  extras.Append({.devices = std::move(volumes)});
}

}  // namespace zorv::providers
