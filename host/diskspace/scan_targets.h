// What can be measured (a drive, all drives or a folder), and which of them is chosen. User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::host {

struct DiskSpaceTarget {
  std::wstring id;  // "all-disks", a drive's root or a folder's path
  std::wstring label;
  std::vector<std::wstring> roots;
};

struct DiskCapacity {
  std::uint64_t totalBytes = 0;
  std::uint64_t freeBytes = 0;

  std::uint64_t UsedBytes() const { return totalBytes > freeBytes ? totalBytes - freeBytes : 0; }
};

struct LocalDrive {
  std::wstring root;
  std::wstring volumeName;
};

// Fixed and removable ones that hold a medium.
std::vector<LocalDrive> ListLocalDrives();
// Of the volumes under the roots, each counted once; zero for what cannot be read.
DiskCapacity MeasureDiskSpaceTargetCapacity(const std::vector<std::wstring>& roots);

// What a scan of the roots can measure its progress against: the used space of their volumes when each root is the
// root of its volume, and 0, no estimate, when a root is a folder below one.
std::uint64_t ExpectedScanBytes(const std::vector<std::wstring>& roots, const DiskCapacity& capacity);

bool IsDriveOrAllDisksTarget(std::wstring_view id);
std::wstring DiskSpaceFolderDisplayName(std::wstring_view path);

class DiskSpaceTargets {
 public:
  // Keeps the selection if it still exists. `stored_id` is the first selection; without it, the system's drive.
  void Refresh(const std::vector<LocalDrive>& drives, const std::optional<std::wstring>& stored_id);

  const std::vector<DiskSpaceTarget>& Drives() const { return drives_; }  // and "All Disks"
  const DiskSpaceTarget& Selected() const { return selected_; }           // without roots before the first Refresh
  const std::wstring& LastFolder() const { return last_folder_; }

  void Select(DiskSpaceTarget target);
  // A drive's root gives that drive.
  DiskSpaceTarget TargetOfFolder(const std::wstring& path) const;

 private:
  std::vector<DiskSpaceTarget> drives_;
  DiskSpaceTarget selected_;
  std::wstring last_folder_;
};

}  // namespace zorv::host
