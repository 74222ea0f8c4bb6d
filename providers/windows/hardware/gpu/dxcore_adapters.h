// The machine's hardware GPU and NPU adapters, as DXCore describes them. Nothing is cached, so any thread may ask.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/model/provider_status.h"
#include "core/model/series_key.h"

namespace zorv::providers {

inline constexpr std::uint32_t kAmdVendorId = 0x1002;
inline constexpr std::uint32_t kNvidiaVendorId = 0x10DE;
inline constexpr std::uint32_t kIntelVendorId = 0x8086;

struct AdapterPciLocation {
  std::string pnpPaths;          // of all the physical adapters: normalised, sorted and joined with ";"
  std::string pciLocation;       // "pci:0001:00:00"
  std::string busLocation;       // "01:00.0"
  std::string deviceInstanceId;  // of the first physical adapter
};

// A value that the driver may not offer, or may offer and then fail to give.
template <typename T>
struct AdapterState {
  bool supported = false;
  std::optional<T> value;
};

struct AdapterClocks {
  AdapterState<std::uint64_t> currentHz, maximumHz;
};

struct DxCoreAdapterInfo {
  core::DeviceKind kind = core::DeviceKind::kGpu;
  std::string key;  // of the adapter's device row
  std::string name;
  AdapterPciLocation location;
  std::string driver;      // version and date
  std::uint64_t luid = 0;  // high part in the upper half; 0 when unknown
  std::uint32_t vendorId = 0, deviceId = 0, subsystemVendorId = 0, subsystemId = 0, revision = 0;
  bool integrated = false;
  bool detachable = false;
  std::optional<std::uint64_t> dedicatedMemoryBytes, sharedMemoryBytes;
  AdapterState<std::uint64_t> localResidentBytes, nonLocalResidentBytes;
  AdapterState<double> temperatureC;
  AdapterClocks engineClocks, memoryClocks;

  bool IsGpuOf(std::uint32_t vendor_id) const { return kind == core::DeviceKind::kGpu && vendorId == vendor_id; }
};

// GPUs first, then NPUs. Empty when DXCore is missing or fails.
std::vector<DxCoreAdapterInfo> EnumerateDxCoreAdapters();

// The "gpu.telemetry" entry.
core::CapabilityEntry DescribeGpuTelemetryCapability(std::span<const DxCoreAdapterInfo> adapters);

}  // namespace zorv::providers
