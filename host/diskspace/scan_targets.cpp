#include "host/diskspace/scan_targets.h"

#include <windows.h>

#include <algorithm>
#include <set>

#include "host/render/translation.h"
#include "platform/environment.h"
#include "platform/logical_drives.h"

namespace zorv::host {
namespace {

constexpr wchar_t kAllDisksId[] = L"all-disks";
constexpr std::size_t kDriveRootLength = 3;

std::optional<DiskCapacity> ReadCapacity(const std::wstring& path) {
  ULARGE_INTEGER free{}, total{};
  if (!GetDiskFreeSpaceExW(path.c_str(), &free, &total, nullptr)) return std::nullopt;
  return DiskCapacity{total.QuadPart, free.QuadPart};
}

std::wstring SystemDriveRoot() {
  const std::wstring drive = platform::EnvironmentVariable(L"SystemDrive");
  return (drive.empty() ? L"C:" : drive) + L'\\';
}

bool IsVolumeRoot(const std::wstring& path) {
  wchar_t volume[MAX_PATH];
  if (!GetVolumePathNameW(path.c_str(), volume, MAX_PATH)) return false;
  const auto trimmed = [](std::wstring_view text) { return text.substr(0, text.find_last_not_of(L'\\') + 1); };
  const std::wstring_view a = trimmed(path), b = trimmed(volume);
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<DiskSpaceTarget> MakeDriveTargets(const std::vector<LocalDrive>& drives, const std::wstring& system_root) {
  if (drives.empty()) return {{system_root, system_root, {system_root}}};
  std::vector<DiskSpaceTarget> targets;
  DiskSpaceTarget all{kAllDisksId, TranslateText(L"All Disks")};
  for (const LocalDrive& drive : drives) {
    const std::wstring name = drive.volumeName.empty() ? TranslateText(L"Local Disk") : drive.volumeName;
    targets.push_back({drive.root, name + L" (" + drive.root.substr(0, 2) + L")", {drive.root}});
    all.roots.push_back(drive.root);
  }
  if (drives.size() > 1) targets.push_back(std::move(all));
  return targets;
}

}  // namespace

std::vector<LocalDrive> ListLocalDrives() {
  std::vector<LocalDrive> drives;
  for (const std::wstring& root : platform::ReadLogicalDriveRoots().strings) {
    const UINT type = GetDriveTypeW(root.c_str());
    if (type != DRIVE_FIXED && type != DRIVE_REMOVABLE) continue;
    if (ReadCapacity(root).value_or(DiskCapacity{}).totalBytes == 0) continue;
    wchar_t name[MAX_PATH + 1] = L"";
    const bool named =
        GetVolumeInformationW(root.c_str(), name, std::size(name), nullptr, nullptr, nullptr, nullptr, 0);
    drives.push_back({root, named ? name : L""});
  }
  return drives;
}

DiskCapacity MeasureDiskSpaceTargetCapacity(const std::vector<std::wstring>& roots) {
  DiskCapacity sum;
  std::set<std::wstring> volumes;
  for (const std::wstring& root : roots) {
    wchar_t volume[MAX_PATH];
    if (!volumes.insert(GetVolumePathNameW(root.c_str(), volume, MAX_PATH) ? volume : root).second) continue;
    const DiskCapacity capacity = ReadCapacity(root).value_or(DiskCapacity{});
    sum.totalBytes += capacity.totalBytes;
    sum.freeBytes += capacity.freeBytes;
  }
  return sum;
}

std::uint64_t ExpectedScanBytes(const std::vector<std::wstring>& roots, const DiskCapacity& capacity) {
  const bool whole_volumes = !roots.empty() && std::ranges::all_of(roots, IsVolumeRoot);
  return whole_volumes ? capacity.UsedBytes() : 0;
}

bool IsDriveOrAllDisksTarget(std::wstring_view id) {
  return id == kAllDisksId || (id.size() == kDriveRootLength && id.ends_with(L":\\"));
}

std::wstring DiskSpaceFolderDisplayName(std::wstring_view path) {
  while (path.size() > kDriveRootLength && (path.back() == L'\\' || path.back() == L'/')) path.remove_suffix(1);
  const std::wstring_view name = path.substr(path.find_last_of(L"\\/") + 1);
  return std::wstring(name.empty() ? path : name);
}

void DiskSpaceTargets::Refresh(const std::vector<LocalDrive>& drives, const std::optional<std::wstring>& stored_id) {
  const std::wstring system_root = SystemDriveRoot();
  drives_ = MakeDriveTargets(drives, system_root);
  if (last_folder_.empty()) last_folder_ = system_root;

  const std::wstring id = selected_.id.empty() ? stored_id.value_or(system_root) : selected_.id;
  if (const auto drive = std::ranges::find(drives_, id, &DiskSpaceTarget::id); drive != drives_.end()) {
    Select(*drive);
  } else {
    Select(!IsDriveOrAllDisksTarget(id) && IsFolder(id) ? TargetOfFolder(id) : drives_.front());
  }
}

void DiskSpaceTargets::Select(DiskSpaceTarget target) {
  selected_ = std::move(target);
  if (!IsDriveOrAllDisksTarget(selected_.id)) last_folder_ = selected_.id;
}

DiskSpaceTarget DiskSpaceTargets::TargetOfFolder(const std::wstring& path) const {
  const std::vector roots = {path};
  const auto drive = std::ranges::find(drives_, roots, &DiskSpaceTarget::roots);
  return drive != drives_.end() ? *drive : DiskSpaceTarget{path, DiskSpaceFolderDisplayName(path), roots};
}

}  // namespace zorv::host
