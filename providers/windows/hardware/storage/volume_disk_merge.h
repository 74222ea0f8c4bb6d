// Ties the snapshot's volumes to the disks under them. A disk with a single volume becomes one device with it; a disk
// with several becomes their parent. Sampling thread only.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "core/model/device_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "providers/windows/hardware/storage/physical_disks.h"
#include "providers/windows/hardware/storage/storage_system.h"

namespace zorv::providers {

// Disk numbers by lower-case volume path, which is also the key of a volume's series.
using VolumeDiskMap = std::map<std::string, std::uint32_t>;

VolumeDiskMap BuildVolumeDiskMap(const StorageSystem& system);

// `extras` holds the disks' devices and metrics, and gains a device for every volume among `devices`.
void MergeVolumesWithDisks(core::HardwareTelemetryExtras& extras, std::span<const core::DeviceSnapshot> devices,
                           std::span<const PhysicalStorageDisk> disks, const VolumeDiskMap& volume_map,
                           const StorageSystem& system);

}  // namespace zorv::providers
