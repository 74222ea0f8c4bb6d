/*
 * Turns the disk interfaces that a StorageSystem lists into records with an id, a name and a
 * number, and finds the single disk under a volume. Enumeration opens each interface, queries the
 * open device, derives the id and keeps the first record for each id. The volume lookup is
 * independent of that and works from the disk numbers of the volume's extents. Nothing here keeps
 * state between calls.
 */
#include "providers/windows/hardware/storage/physical_disks.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "platform/utf.h"
#include "providers/windows/hardware/stable_id_slug.h"
#include "providers/windows/hardware/storage/storage_queries.h"

namespace zorv::providers {
namespace {

// The disk number is the last resort, because it can change: disk 3 with no instance id, path or
// serial gets the slug of "physical-drive-3".
std::string MakeDiskId(const DiskInterface& found, const std::string& serial, std::uint32_t number) {
  std::string identity = platform::ToUtf8(found.instanceId.empty() ? found.path : found.instanceId);
  if (identity.empty()) identity = serial.empty() ? "physical-drive-" + std::to_string(number) : serial;
  // With the serial added, another disk that turns up under the same instance id has a different
  // identity.
  if (!serial.empty()) identity += "-" + serial;
  return "windows/storage/" + MakeStableIdSlug(identity);
}

std::optional<PhysicalStorageDisk> DescribeDisk(const StorageSystem& system, const DiskInterface& found) {
  const platform::DeviceControl device = system.open(found.path);
  const std::optional<std::uint32_t> number = device ? QueryDiskNumber(device) : std::nullopt;
  // A record cannot do without the number. A missing capacity just stays empty, and a missing
  // model becomes a name such as "Physical Disk 3".
  if (!number) return std::nullopt;

  const StorageDescriptor descriptor = QueryStorageDescriptor(device);
  // Trimming also turns the lone space left by two empty parts into an empty string, which the
  // name's fallback tests for.
  const std::string model = TrimAsciiWhitespace(descriptor.vendor + " " + descriptor.product);
  const std::string bus(StorageBusTypeName(descriptor.busType));
  return PhysicalStorageDisk{.id = MakeDiskId(found, descriptor.serial, *number),
                             .interfacePath = found.path,
                             .name = model.empty() ? "Physical Disk " + std::to_string(*number) : model,
                             .description = TrimAsciiWhitespace(bus + " " + descriptor.revision),
                             .serial = descriptor.serial,
                             .number = *number,
                             .capacityBytes = QueryDiskCapacity(device),
                             .busType = descriptor.busType};
}

}  // namespace

std::optional<std::vector<PhysicalStorageDisk>> EnumeratePhysicalStorageDisks(const StorageSystem& system) {
  const std::optional<std::vector<DiskInterface>> interfaces = system.listDisks();
  if (!interfaces) return std::nullopt;
  std::vector<PhysicalStorageDisk> disks;
  std::set<std::string> ids;
  for (const DiskInterface& found : *interfaces) {
    std::optional<PhysicalStorageDisk> disk = DescribeDisk(system, found);
    // The set copies the id before the record is moved from. A later interface with an id already
    // seen is dropped.
    if (disk && ids.insert(disk->id).second) disks.push_back(std::move(*disk));
  }
  return disks;
}

std::optional<std::uint32_t> QueryVolumeSingleDiskNumber(const StorageSystem& system, std::wstring volume_path) {
  // With the backslash, the path would open the root folder and not the volume.
  if (volume_path.ends_with(L'\\')) volume_path.pop_back();
  const platform::DeviceControl volume = volume_path.empty() ? nullptr : system.open(volume_path);
  if (!volume) return std::nullopt;
  const std::vector<std::uint32_t> disks = QueryVolumeExtentDisks(volume);
  // Several extents on one disk are accepted: 2, 2 gives 2, while 2, 3 gives nothing. Comparing
  // neighbours is enough, since a list without a differing pair holds one number throughout.
  if (disks.empty() || std::ranges::adjacent_find(disks, std::not_equal_to()) != disks.end()) return std::nullopt;
  return disks.front();
}

std::string_view StorageBusTypeName(std::int32_t bus_type) {
  constexpr std::string_view kByBusType[] = {"Storage",
                                             "SCSI",
                                             "ATAPI",
                                             "ATA",
                                             "IEEE 1394",
                                             "SSA",
                                             "Fibre Channel",
                                             "USB",
                                             "RAID",
                                             "iSCSI",
                                             "SAS",
                                             "SATA",
                                             "SD",
                                             "MMC",
                                             "Virtual",
                                             "File-backed virtual",
                                             "Storage Spaces",
                                             "NVMe",
                                             "Storage-class memory",
                                             "UFS"};
  // The bus type is the index, so the order of the names matters: 17 gives "NVMe", while -1 and 20
  // are out of range and give "Storage".
  return kByBusType[bus_type > 0 && bus_type < std::ssize(kByBusType) ? bus_type : 0];
}

}  // namespace zorv::providers
