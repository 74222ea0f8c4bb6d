/*
 * Lists the physical disks with a display name, an id and the volumes that lie on them. The disks
 * are found first, by trying numbers, and each volume is then opened and added to the disks that
 * hold its extents. Whatever does not open is left out.
 */
#include "host/diskspace/lights/physical_disk_info.h"

#include <windows.h>

#include <algorithm>

#include "host/diskspace/lights/disk_identity.h"
#include "host/render/translation.h"
#include "platform/owned.h"
#include "providers/windows/hardware/storage/storage_queries.h"

namespace zorv::host {
namespace {

// Numbers 0 to 31 are tried, so a disk numbered 32 or above is not listed.
constexpr std::uint32_t kDiskNumbers = 32;

std::wstring WidenAnsi(std::string_view text) {
  const int length = static_cast<int>(text.size());
  // One wide character for each byte is room enough. The text is then cut to the length written,
  // which is 0 on failure.
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), length));
  return wide;
}

std::vector<std::wstring> ListVolumePaths() {
  std::vector<std::wstring> paths;
  wchar_t path[MAX_PATH];
  const platform::Owned<HANDLE, FindVolumeClose> search(FindFirstVolumeW(path, MAX_PATH));
  // The first call has already filled the path, so it is stored before the next is asked for.
  for (bool found = static_cast<bool>(search); found; found = FindNextVolumeW(search.Get(), path, MAX_PATH)) {
    paths.emplace_back(path);
  }
  return paths;
}

// Without a model, disk 3 becomes "Physical Disk 3 (Disk 3)".
std::wstring DisplayName(const std::wstring& model, std::uint32_t number) {
  const std::wstring digits = std::to_wstring(number);
  return FormatPlaceholders(L"%1 (Disk %2)",
                            {model.empty() ? FormatPlaceholders(L"Physical Disk %1", {digits}) : model, digits});
}

void AddVolume(std::vector<PhysicalDiskInfo>& disks, const DiskDeviceOpener& open, const std::wstring& path) {
  const platform::DeviceControl volume = OpenVolumeDevice(open, path);
  if (!volume) return;
  const std::vector<std::uint32_t> extent_disks = providers::QueryVolumeExtentDisks(volume);
  for (PhysicalDiskInfo& disk : disks) {
    // A volume that spans disks goes to each of them, but just once to a disk that holds several
    // of its extents.
    if (std::ranges::count(extent_disks, disk.number) > 0) disk.volumePaths.push_back(path);
  }
}

}  // namespace

std::vector<PhysicalDiskInfo> EnumeratePhysicalDisks() {
  return DescribePhysicalDisks(OpenForQueries, ListVolumePaths());
}

std::vector<PhysicalDiskInfo> DescribePhysicalDisks(const DiskDeviceOpener& open,
                                                    const std::vector<std::wstring>& volume_paths) {
  std::vector<PhysicalDiskInfo> disks;
  for (std::uint32_t number = 0; number < kDiskNumbers; ++number) {
    if (const platform::DeviceControl disk = open(LR"(\\.\PhysicalDrive)" + std::to_wstring(number))) {
      DiskIdentity identity = IdentifyDisk(disk, number, WidenAnsi);
      disks.push_back({number, DisplayName(identity.model, number), std::move(identity.id)});
    }
  }
  for (const std::wstring& path : volume_paths) AddVolume(disks, open, path);
  return disks;
}

}  // namespace zorv::host
