/*
 * Gathers one pass's GPU sources and hands them to BuildGpuRows, which makes the rows. The engine
 * counters are read on each call, and NVML is asked only when an NVIDIA GPU is listed. ADLX is
 * called either way, with a flag that tells whether an AMD GPU is present.
 */
#include "providers/windows/hardware/gpu/gpu_devices.h"

#include <string>
#include <utility>
#include <vector>

#include "providers/windows/hardware/gpu/gpu_vendor_merge.h"

namespace zorv::providers {

WindowsGpuResult ReadGpuAndNpuDevices(WindowsGpuState& state, const core::SampleRequest& request,
                                      std::int64_t pass_time_ns, std::span<const DxCoreAdapterInfo> adapters) {
  GpuSources sources{.adapters = adapters, .counters = state.counters.ReadGpuEngineCounters()};

  // Without an NVIDIA adapter no device could be matched, and a thread for every pass would be wasted.
  if (const std::vector<std::size_t> nvidia_gpus = ListVendorGpus(adapters, kNvidiaVendorId); !nvidia_gpus.empty()) {
    std::vector<std::string> bus_ids;
    for (const std::size_t index : nvidia_gpus) {
      // An adapter without a known bus location is left out, so the list may be shorter than
      // nvidia_gpus, or empty.
      if (const std::string& bus_id = adapters[index].location.busLocation; !bus_id.empty()) bus_ids.push_back(bus_id);
    }
    sources.nvidia = state.nvml.TakeNvmlEnrichment(request, pass_time_ns, std::move(bus_ids));
  }
  sources.amd = state.adlx.TakeAdlxEnrichment(request, pass_time_ns, !ListVendorGpus(adapters, kAmdVendorId).empty());

  return BuildGpuRows(sources, state.appearances, request, pass_time_ns);
}

}  // namespace zorv::providers
