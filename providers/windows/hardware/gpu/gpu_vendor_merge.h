// The vendors' libraries describe GPUs in their own terms. This pairs their entries with the DXCore adapters, and
// merges what they know into the adapters' rows.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "core/model/device_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "providers/windows/hardware/gpu/adlx_enrichment.h"
#include "providers/windows/hardware/gpu/dxcore_adapters.h"
#include "providers/windows/hardware/gpu/nvml_enrichment.h"

namespace zorv::providers {

// From an adapter's index to its entry's. No entry serves two adapters.
using GpuPairing = std::map<std::size_t, std::size_t>;

// The indices of one vendor's GPUs.
std::vector<std::size_t> ListVendorGpus(std::span<const DxCoreAdapterInfo> adapters, std::uint32_t vendor_id);

// By bus id or Plug and Play identity, then by name; and a lone adapter gets a lone entry.
GpuPairing MatchNvmlDevices(std::span<const DxCoreAdapterInfo> adapters, const NvidiaGpuEnrichmentResult& nvidia);
GpuPairing MatchAdlxGpus(std::span<const DxCoreAdapterInfo> adapters, const AmdGpuEnrichmentResult& amd);

void MergeNvmlEnrichment(core::DeviceSnapshot& row, const NvmlDeviceEnrichment& entry);
// The row has no field for the hotspot temperature, which becomes a metric.
void MergeAdlxEnrichment(core::DeviceSnapshot& row, const AdlxGpuEnrichment& entry, const core::SampleRequest& request,
                         std::string_view device_id, core::HardwareTelemetryExtras& extras);

}  // namespace zorv::providers
