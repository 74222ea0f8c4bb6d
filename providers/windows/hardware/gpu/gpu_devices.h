// The "gpu" phase of a pass: a device row for each adapter, and each process's share. Sampling thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "core/model/device_snapshot.h"
#include "core/model/sample_request.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "providers/windows/hardware/gpu/dxcore_adapters.h"

namespace zorv::providers {

struct WindowsGpuState {
  WindowsGpuState();
  ~WindowsGpuState();

  struct Sources;
  std::unique_ptr<Sources> sources;
};

struct WindowsGpuResult {
  std::vector<core::DeviceSnapshot> devices;              // in adapter order
  std::map<std::uint32_t, double> processUtilizationPct;  // by process id, on its busiest adapter
  core::HardwareTelemetryExtras extras;                   // metrics only; the rows describe the devices
};

WindowsGpuResult ReadGpuAndNpuDevices(WindowsGpuState& state, const core::SampleRequest& request,
                                      std::int64_t pass_time_ns, std::span<const DxCoreAdapterInfo> adapters);

}  // namespace zorv::providers
