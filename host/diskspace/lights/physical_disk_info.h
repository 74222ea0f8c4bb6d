// The disks that can have a lamp. Listing them can block, so it is for the sampler's thread. Includes no Windows
// header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/diskspace/lights/disk_light_source.h"

namespace zorv::host {

struct PhysicalDiskInfo {
  std::uint32_t number = 0;
  std::wstring name;
  std::string id;
  std::vector<std::wstring> volumePaths;  // "\\?\Volume{...}\", each once
};

// In the order of their numbers.
std::vector<PhysicalDiskInfo> EnumeratePhysicalDisks();
std::vector<PhysicalDiskInfo> DescribePhysicalDisks(const DiskDeviceOpener& open,
                                                    const std::vector<std::wstring>& volume_paths);

}  // namespace zorv::host
