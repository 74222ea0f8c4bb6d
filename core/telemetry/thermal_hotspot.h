// The one temperature that stands for the machine. Usable on any thread.
#pragma once

#include "core/model/system_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::core {

// The pointers lead into the snapshot's frame. They are null, and the reading unsupported, when there is no hotspot.
struct ThermalHotspot {
  MetricReading reading{.status = ReadingStatus::kUnsupported};
  const HardwareMetricDescriptor* descriptor = nullptr;
  const HardwareDeviceDescriptor* device = nullptr;
};

// The hottest plausible sensor of the processor; failing that of a sensor collection; failing that of the system.
ThermalHotspot FindThermalHotspot(const SystemSnapshot& snapshot);

inline MetricReading ThermalHotspotReading(const SystemSnapshot& snapshot) {
  return FindThermalHotspot(snapshot).reading;
}

}  // namespace zorv::core
