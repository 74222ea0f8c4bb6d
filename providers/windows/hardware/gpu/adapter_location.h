// Where an adapter sits and which driver runs it: what DXCore does not say. Usable from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/abi/d3dkmt.h"
#include "providers/windows/hardware/gpu/dxcore_adapters.h"

namespace zorv::providers {

// Bounds the work on a linked adapter, whatever its driver claims.
inline constexpr std::uint32_t kMostPhysicalAdapters = 64;

// gdi32's own, looked up once. Any of them may be null.
const platform::d3dkmt::Functions& SystemD3dkmt();

// What cannot be read stays empty.
AdapterPciLocation ReadAdapterPciLocation(std::uint64_t luid,
                                          const platform::d3dkmt::Functions& d3dkmt = SystemD3dkmt());

// "32.0.15.6094 (2024-08-14)", without the date when it is unknown; empty without a version.
std::string ReadAdapterDriverText(const std::string& device_instance_id);

}  // namespace zorv::providers
