// Lists the machine's disks, and tells which of them holds a volume. Usable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "providers/windows/hardware/storage/storage_system.h"

namespace zorv::providers {

struct PhysicalStorageDisk {
  std::string id;  // survives a restart and a change of the disk number
  std::wstring interfacePath;
  std::string name;  // never empty
  std::string description;
  std::string serial;
  std::uint32_t number = 0;
  std::optional<std::uint64_t> capacityBytes;
  std::int32_t busType = 0;
};

// Nothing when Windows could not list them.
std::optional<std::vector<PhysicalStorageDisk>> EnumeratePhysicalStorageDisks(const StorageSystem& system);

// A volume that spreads over several disks belongs to none.
std::optional<std::uint32_t> QueryVolumeSingleDiskNumber(const StorageSystem& system, std::wstring volume_path);

std::string_view StorageBusTypeName(std::int32_t bus_type);

}  // namespace zorv::providers
