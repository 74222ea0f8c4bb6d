// The "gpu" phase of a pass: gathers what the counters and the vendors' libraries know about the adapters.
// Sampling thread only.
#pragma once

#include <cstdint>
#include <span>

#include "core/model/sample_request.h"
#include "core/telemetry/appearance_generations.h"
#include "providers/windows/hardware/gpu/adlx_client.h"
#include "providers/windows/hardware/gpu/dxcore_adapters.h"
#include "providers/windows/hardware/gpu/gpu_engine_counters.h"
#include "providers/windows/hardware/gpu/gpu_rows.h"
#include "providers/windows/hardware/gpu/nvml_binding.h"

namespace zorv::providers {

// Opens and loads nothing until the first pass. A discontinuity leaves it alone.
struct WindowsGpuState {
  GpuEngineCounters counters;
  NvmlEnrichmentState nvml{MakeNvmlReader()};
  AdlxEnrichmentState adlx{MakeAmdAdlxClient()};
  core::AppearanceGenerationTracker appearances;
};

WindowsGpuResult ReadGpuAndNpuDevices(WindowsGpuState& state, const core::SampleRequest& request,
                                      std::int64_t pass_time_ns, std::span<const DxCoreAdapterInfo> adapters);

}  // namespace zorv::providers
