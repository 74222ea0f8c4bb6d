#include "core/telemetry/thermal_hotspot.h"

#include <optional>
#include <utility>

namespace zorv::core {
namespace {

constexpr double kColdestPlausibleC = -100, kHottestPlausibleC = 200;

// How well a device's sensors speak for the machine. Those of a GPU, a disk or a battery do not at all.
std::optional<int> Authority(HardwareDeviceClass device_class) {
  using enum HardwareDeviceClass;
  switch (device_class) {
    case kCpuPackage:
    case kCpuCluster:
    case kCpuCore:
    case kLogicalProcessor:
      return 2;
    case kSensors:
      return 1;
    case kSystem:
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace

ThermalHotspot FindThermalHotspot(const SystemSnapshot& snapshot) {
  ThermalHotspot hotspot;
  if (!snapshot.telemetry) return hotspot;
  const HardwareTelemetryFrame& frame = *snapshot.telemetry;

  std::optional<std::pair<int, double>> best;
  for (const HardwareMetricDescriptor& descriptor : frame.metricDescriptors) {
    if (descriptor.group != HardwareMetricGroup::kTemperatures || descriptor.unit != HardwareMetricUnit::kCelsius) {
      continue;
    }
    const HardwareDeviceDescriptor* device = frame.FindDevice(descriptor.key.deviceId);
    const HardwareMetricSample* sample = frame.FindMetric(descriptor.key);
    if (!device || !sample) continue;

    const auto authority = Authority(device->deviceClass);
    const auto celsius = ReadingNumber(sample->reading);
    if (!authority || !celsius || *celsius < kColdestPlausibleC || *celsius > kHottestPlausibleC) continue;
    if (const std::pair candidate(*authority, *celsius); candidate > best) {
      best = candidate;
      hotspot = {sample->reading, &descriptor, device};
    }
  }
  return hotspot;
}

}  // namespace zorv::core
