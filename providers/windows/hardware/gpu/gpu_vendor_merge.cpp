/*
 * Pairs the vendors' GPU entries with the DXCore adapters, then copies their readings into the
 * adapters' device rows. One template, Match, does the pairing for both vendors: it tries the
 * vendor's own identity test, then the name, then a single pair left over. A pairing holds
 * positions in the two lists it was made from, so it is valid while neither list changes. The
 * merge functions then work on one row and its paired entry at a time.
 */
#include "providers/windows/hardware/gpu/gpu_vendor_merge.h"

#include <algorithm>
#include <numeric>

#include "core/model/lowercase.h"
#include "providers/windows/hardware/telemetry_metric.h"

namespace zorv::providers {
namespace {

constexpr MetricDefinition kHotspotTemperature = {
    .id = "gpu.temperature.hotspot_c",
    .caption = "GPU hotspot temperature",
    .scope = "GPU junction sensor",
    .sourceName = "ADLX GPUHotspotTemperature",
    .group = core::HardwareMetricGroup::kTemperatures,
    .unit = core::HardwareMetricUnit::kCelsius,
};

// An empty text matches nothing, not even another empty one, so two GPUs without a name or id are
// not taken for the same device.
bool SameText(std::string_view a, std::string_view b) {
  return !a.empty() && std::ranges::equal(a, b, {}, core::LowercaseAscii<char>, core::LowercaseAscii<char>);
}

// Works on two lists of free indices that shrink as pairs are found. Say adapters 0 and 2 are the
// vendor's and there are entries 0 and 1: if the identity test pairs 2 with 0 and no name fits,
// the last rule pairs 0 with 1.
template <typename Entry, typename SameDevice>
GpuPairing Match(std::span<const DxCoreAdapterInfo> adapters, std::uint32_t vendor_id,
                 const std::vector<Entry>& entries, SameDevice same_device) {
  std::vector<std::size_t> free_adapters = ListVendorGpus(adapters, vendor_id);
  std::vector<std::size_t> free_entries(entries.size());
  std::iota(free_entries.begin(), free_entries.end(), 0);

  GpuPairing pairing;
  const auto pair_where = [&](auto belong_together) {
    for (const std::size_t adapter : free_adapters) {
      const auto entry = std::ranges::find_if(
          free_entries, [&](std::size_t e) { return belong_together(adapters[adapter], entries[e]); });
      if (entry == free_entries.end()) continue;
      pairing[adapter] = *entry;
      // The entry goes at once, so that the next adapter in this loop cannot claim it too.
      free_entries.erase(entry);
    }
    // The adapters go after the loop, because erasing them inside it would break the iteration.
    std::erase_if(free_adapters, [&](std::size_t adapter) { return pairing.contains(adapter); });
  };
  pair_where(same_device);
  pair_where([](const DxCoreAdapterInfo& adapter, const Entry& entry) { return SameText(adapter.name, entry.name); });
  // With more left on either side the choice would be a guess, so they stay unpaired.
  if (free_adapters.size() == 1 && free_entries.size() == 1) pairing[free_adapters.front()] = free_entries.front();
  return pairing;
}

// A vendor reading without a finite value leaves what the row already had.
template <typename T>
void PreferIfUsable(core::Reading<T>& field, const core::Reading<T>& vendor_reading) {
  if (core::ReadingHasFiniteValue(vendor_reading)) field = vendor_reading;
}

}  // namespace

std::vector<std::size_t> ListVendorGpus(std::span<const DxCoreAdapterInfo> adapters, std::uint32_t vendor_id) {
  std::vector<std::size_t> indices;
  for (std::size_t index = 0; index < adapters.size(); ++index) {
    if (adapters[index].IsGpuOf(vendor_id)) indices.push_back(index);
  }
  return indices;
}

GpuPairing MatchNvmlDevices(std::span<const DxCoreAdapterInfo> adapters, const NvidiaGpuEnrichmentResult& nvidia) {
  return Match(adapters, kNvidiaVendorId, nvidia.devices,
               [&](const DxCoreAdapterInfo& adapter, const NvmlDeviceEnrichment& entry) {
                 // The bus id leads to a handle, and the handle to the entry. When no handles were
                 // looked up the map is empty, and matching falls back on the name.
                 const auto handle = nvidia.handlesByPciBusId.find(adapter.location.busLocation);
                 return handle != nvidia.handlesByPciBusId.end() && handle->second == entry.device;
               });
}

GpuPairing MatchAdlxGpus(std::span<const DxCoreAdapterInfo> adapters, const AmdGpuEnrichmentResult& amd) {
  return Match(adapters, kAmdVendorId, amd.gpus, [](const DxCoreAdapterInfo& adapter, const AdlxGpuEnrichment& entry) {
    return SameText(adapter.location.deviceInstanceId, entry.pnpString);
  });
}

void MergeNvmlEnrichment(core::DeviceSnapshot& row, const NvmlDeviceEnrichment& entry) {
  PreferIfUsable(row.gpu.clockHz, entry.graphicsClock);
  PreferIfUsable(row.gpu.maximumClockHz, entry.maxGraphicsClock);
  PreferIfUsable(row.gpu.memoryClockHz, entry.memoryClock);
  PreferIfUsable(row.gpu.maximumMemoryClockHz, entry.maxMemoryClock);
  PreferIfUsable(row.gpu.temperatureC, entry.temperature);
  // DXCore knows no power, so even the vendor's reason for having none says more.
  row.gpu.powerDrawW = entry.power;
  row.gpu.powerLimitW = entry.powerLimit;
}

void MergeAdlxEnrichment(core::DeviceSnapshot& row, const AdlxGpuEnrichment& entry, const core::SampleRequest& request,
                         std::string_view device_id, core::HardwareTelemetryExtras& extras) {
  PreferIfUsable(row.gpu.clockHz, entry.graphicsClock);
  PreferIfUsable(row.gpu.memoryClockHz, entry.memoryClock);
  PreferIfUsable(row.gpu.temperatureC, entry.temperature);
  // An absent reading overwrites the row's value here too, unlike the fields above.
  row.gpu.powerDrawW = entry.power;
  if (core::ReadingHasFiniteValue(entry.hotspotTemperature)) {
    MakeTelemetryMetric(extras, device_id, kHotspotTemperature, entry.hotspotTemperature,
                        {.updateIntervalNs = request.intervalNs});
  }
}

}  // namespace zorv::providers
