// One row that stands for all disks, all network adapters or all GPUs. Usable on any thread.
#pragma once

#include <optional>
#include <span>

#include "core/model/device_snapshot.h"

namespace zorv::host {

// The load of the busiest member and the sums of their rates and sizes. Nothing for fewer than two members.
std::optional<core::DeviceSnapshot> BuildCombinedDeviceRow(std::span<const core::DeviceSnapshot> rows,
                                                           core::DeviceKind kind);

}  // namespace zorv::host
