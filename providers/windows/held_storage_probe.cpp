#include "providers/windows/held_storage_probe.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "core/model/clock.h"
#include "providers/windows/inventory_cache.h"

namespace zorv::providers {
namespace {

using core::HardwareDeviceDescriptor;
using IdMap = std::map<std::string, std::string>;

constexpr std::int64_t kLifetimeNs = 300 * core::kNsPerSecond;

std::set<core::SeriesKey> StorageDeviceSignatures(std::span<const core::DeviceSnapshot> devices) {
  std::set<core::SeriesKey> signatures;
  for (const core::DeviceSnapshot& device : devices) {
    if (device.series.kind == core::DeviceKind::kStorage) signatures.insert(device.series);
  }
  return signatures;
}

const std::string* DiskNumberOf(const HardwareDeviceDescriptor& device) {
  const auto found = device.attributes.find("physicalDiskNumber");
  return found == device.attributes.end() ? nullptr : &found->second;
}

// A number that two known disks claim identifies neither.
IdMap MatchByDiskNumber(std::span<const HardwareDeviceDescriptor> known,
                        std::span<const HardwareDeviceDescriptor> probed) {
  std::set<std::string> known_ids;
  std::map<std::string, std::set<std::string>> ids_by_number;
  for (const HardwareDeviceDescriptor& device : known) {
    known_ids.insert(device.id);
    if (const std::string* number = DiskNumberOf(device)) ids_by_number[*number].insert(device.id);
  }

  IdMap matches;
  for (const HardwareDeviceDescriptor& device : probed) {
    const std::string* number = DiskNumberOf(device);
    if (!number || known_ids.contains(device.id)) continue;
    const std::set<std::string>& ids = ids_by_number[*number];
    if (ids.size() == 1) matches.try_emplace(device.id, *ids.begin());
  }
  return matches;
}

void RenameDevices(core::HardwareTelemetryExtras& extras, const IdMap& new_ids) {
  const auto rename = [&new_ids](std::string& id) {
    if (const auto found = new_ids.find(id); found != new_ids.end()) id = found->second;
  };
  for (HardwareDeviceDescriptor& device : extras.devices) {
    rename(device.id);
    if (device.parentId) rename(*device.parentId);
  }
  for (core::HardwareMetricDescriptor& descriptor : extras.metricDescriptors) rename(descriptor.key.deviceId);
  for (core::HardwareMetricSample& sample : extras.samples) rename(sample.key.deviceId);
}

}  // namespace

core::HardwareTelemetryExtras MergeManualProbeExtras(core::HardwareTelemetryExtras reliability,
                                                     core::HardwareTelemetryExtras probe) {
  if (!probe.devices.empty()) RenameDevices(probe, MatchByDiskNumber(reliability.devices, probe.devices));
  for (HardwareDeviceDescriptor& device : std::exchange(probe.devices, {})) {
    const auto known = std::ranges::find(reliability.devices, device.id, &HardwareDeviceDescriptor::id);
    if (known == reliability.devices.end()) {
      reliability.devices.push_back(std::move(device));
    } else {
      known->attributes.merge(device.attributes);
    }
  }
  reliability.Append(std::move(probe));
  return reliability;
}

void HeldStorageProbe::Hold(core::HardwareTelemetryExtras extras, std::span<const core::DeviceSnapshot> devices,
                            std::int64_t now_ns) {
  extras_ = std::move(extras);
  signatures_ = StorageDeviceSignatures(devices);
  probed_ns_ = now_ns;
}

void HeldStorageProbe::AgeManualProbeResult(std::span<const core::DeviceSnapshot> devices, std::int64_t now_ns) {
  if (!IsWithin(kLifetimeNs, probed_ns_, now_ns) || StorageDeviceSignatures(devices) != signatures_) Reset();
  for (core::HardwareMetricSample& sample : extras_.samples) sample.reading.MarkStale();
}

}  // namespace zorv::providers
