/*
 * Binds the members of StorageSystem to Windows calls. The bound functions capture nothing and
 * share no variables here, so one StorageSystem does not depend on another.
 */
#include "providers/windows/hardware/storage/storage_system.h"

#include <windows.h>

#include "platform/device_interfaces.h"
#include "platform/logical_drives.h"
#include "providers/windows/hardware/telemetry_log.h"

namespace zorv::providers {
namespace {

std::optional<std::vector<DiskInterface>> ListDiskInterfaces() {
  constexpr GUID kDiskInterfaceClass = {0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
  constexpr std::uint32_t kMostDisks = 1024;
  platform::DeviceInterfaceList list = platform::EnumerateDeviceInterfaces(kDiskInterfaceClass, kMostDisks);
  // A failed enumeration stays distinct from an empty list, which means that it worked and found
  // no disk.
  if (list.end == platform::InterfaceListEnd::kFailed) return std::nullopt;
  std::vector<DiskInterface> disks;
  // The bindings refer to the list's own strings, which are moved out, so list must not be read
  // afterwards.
  for (auto& [path, instance_id] : list.interfaces) disks.push_back({std::move(path), std::move(instance_id)});
  return disks;
}

std::wstring VolumePathOf(const std::wstring& root) {
  wchar_t path[MAX_PATH + 1];
  // Windows requires the trailing backslash in root, as in "C:\". When the call fails, path is
  // never read and the result is empty.
  return GetVolumeNameForVolumeMountPointW(root.c_str(), path, std::size(path)) ? path : L"";
}

}  // namespace

StorageSystem WindowsStorageSystem() {
  return {.listDisks = ListDiskInterfaces,
          .open = [](const std::wstring& path) { return platform::OpenDevice(path).control; },
          .listDriveRoots = [] { return platform::ReadLogicalDriveRoots().strings; },
          .volumePath = VolumePathOf,
          .log = [](std::string_view line) { AppendTelemetryLogLine(kStorageTelemetryLog, line); }};
}

}  // namespace zorv::providers
