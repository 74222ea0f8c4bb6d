// The key that tells an adapter from all others, and stays the same across passes and, where it can, across boots.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "providers/windows/hardware/gpu/dxcore_adapters.h"

namespace zorv::providers {

// Makes a device's interface path and its registry key path the same text: its instance id, in lower case.
std::string NormalizeDevicePath(std::string_view path);

// The three components after "\Enum\"; empty when the path has fewer.
std::string DeviceInstanceIdOfKeyPath(std::string_view key_path);

std::string MakeGpuIdentityKey(const DxCoreAdapterInfo& adapter);

// Gives every adapter its key, with a suffix where two of one kind would share it.
void AssignGpuIdentityKeys(std::span<DxCoreAdapterInfo> adapters);

}  // namespace zorv::providers
