// What the storage providers need of Windows, beyond the control codes that they send. Includes no Windows header.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_control.h"

namespace zorv::providers {

struct DiskInterface {
  std::wstring path;
  std::wstring instanceId;  // may be empty
};

using StorageLog = std::function<void(std::string_view line)>;

struct StorageSystem {
  std::function<std::optional<std::vector<DiskInterface>>()> listDisks;   // nothing when the enumeration failed
  std::function<platform::DeviceControl(const std::wstring& path)> open;  // for queries only; empty on failure
  std::function<std::vector<std::wstring>()> listDriveRoots;
  std::function<std::wstring(const std::wstring& root)> volumePath;  // "\\?\Volume{...}\", or empty
  StorageLog log;
};

// Usable from any thread.
StorageSystem WindowsStorageSystem();

}  // namespace zorv::providers
