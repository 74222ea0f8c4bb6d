#include "providers/windows/system_devices.h"

#include <utility>

namespace zorv::providers {
namespace {

core::DeviceSnapshot MakeSystemDevice(core::DeviceKind kind, std::string key, std::string name,
                                      const core::Provenance& provenance) {
  constexpr std::uint64_t kOnlyAppearance = 1;
  const core::AbsentReading not_applicable{core::ReadingStatus::kNotApplicable, provenance};
  core::DeviceSnapshot device{.series = {kind, std::move(key), kOnlyAppearance}, .name = std::move(name)};
  device.readRate = device.writeRate = not_applicable;
  device.capacityBytes = device.usedBytes = device.dedicatedMemoryBytes = device.sharedMemoryBytes = not_applicable;
  return device;
}

}  // namespace

core::DeviceSnapshot MakeProcessorDevice(const core::SystemSnapshot& snapshot, const core::SampleRequest& request) {
  const core::Provenance provenance = core::MakeProvenance("windows.cpu", request, snapshot.steadyTimeNs);
  core::DeviceSnapshot device = MakeSystemDevice(core::DeviceKind::kCpu, "system-cpu", "CPU", provenance);
  device.utilizationPct = snapshot.cpuBusyPct;
  return device;
}

core::DeviceSnapshot MakeMemoryDevice(const core::SystemSnapshot& snapshot, const core::SampleRequest& request) {
  const core::Provenance provenance = core::MakeProvenance("windows.memory", request, snapshot.steadyTimeNs);
  core::DeviceSnapshot device = MakeSystemDevice(core::DeviceKind::kMemory, "system-memory", "Memory", provenance);
  device.capacityBytes = snapshot.physicalTotalBytes;
  device.usedBytes = snapshot.physicalInUseBytes;
  const std::optional<double> total = core::ReadingNumber(device.capacityBytes);
  const std::optional<double> in_use = core::ReadingNumber(device.usedBytes);
  device.utilizationPct = in_use && total > 0 ? core::MakeMetricReadingFromDouble(*in_use * 100 / *total, provenance)
                                              : core::MakePendingReading(provenance);
  return device;
}

}  // namespace zorv::providers
