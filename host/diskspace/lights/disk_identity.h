// An id for a physical disk that survives restarts and re-plugging, unlike its number. Includes no Windows header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/device_control.h"

namespace zorv::host {

struct DiskIdentity {
  std::wstring model;  // may be empty
  std::string id;
};

// Disks give their texts in the ANSI code page.
using WidenDiskText = std::function<std::wstring(std::string_view)>;

// By its partition table, else its serial number, else its model and size, else its number.
DiskIdentity IdentifyDisk(const platform::DeviceControl& disk, std::uint32_t number, const WidenDiskText& widen);

std::string DiskIdOfKey(std::wstring_view identity_key);

}  // namespace zorv::host
