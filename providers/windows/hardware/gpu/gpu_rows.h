// Makes the GPU and NPU device rows, their metrics and each process's share, from what one pass has read.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "core/model/device_snapshot.h"
#include "core/model/sample_request.h"
#include "core/telemetry/appearance_generations.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "providers/windows/hardware/gpu/adlx_enrichment.h"
#include "providers/windows/hardware/gpu/dxcore_adapters.h"
#include "providers/windows/hardware/gpu/gpu_counter_fold.h"
#include "providers/windows/hardware/gpu/nvml_enrichment.h"

namespace zorv::providers {

struct GpuSources {
  std::span<const DxCoreAdapterInfo> adapters;
  GpuCounterSamples counters;
  NvidiaGpuEnrichmentResult nvidia;
  AmdGpuEnrichmentResult amd;
};

struct WindowsGpuResult {
  std::vector<core::DeviceSnapshot> devices;              // in adapter order
  std::map<std::uint32_t, double> processUtilizationPct;  // by process id, on its busiest adapter
  core::HardwareTelemetryExtras extras;                   // metrics only; the rows describe the devices
};

WindowsGpuResult BuildGpuRows(const GpuSources& sources, core::AppearanceGenerationTracker& appearances,
                              const core::SampleRequest& request, std::int64_t pass_time_ns);

}  // namespace zorv::providers
