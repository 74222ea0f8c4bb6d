// The identities of the rows and graph series that no provider publishes. Usable on any thread.
#pragma once

#include <string_view>

#include "core/model/device_snapshot.h"

namespace zorv::host {

// Which kinds are shown as one row for all their devices.
struct CombinedKinds {
  bool disks = true;
  bool network = true;
  bool gpus = false;

  bool operator==(const CombinedKinds&) const = default;

  bool Has(core::DeviceKind kind) const {
    using enum core::DeviceKind;
    return (kind == kStorage && disks) || (kind == kNetwork && network) || (kind == kGpu && gpus);
  }
};

inline constexpr core::DeviceKind kCombinableKinds[] = {core::DeviceKind::kStorage, core::DeviceKind::kNetwork,
                                                        core::DeviceKind::kGpu};

std::string_view CombinedDeviceName(core::DeviceKind kind);
core::SeriesKey CombinedDeviceKey(core::DeviceKind kind);
bool IsCombinedDevice(const core::SeriesKey& key);

core::SeriesKey GpuEngineSeriesKey(const core::GpuEngineReading& engine);
core::SeriesKey CpuPowerSeriesKey();
core::SeriesKey ThermalsSeriesKey();

}  // namespace zorv::host
