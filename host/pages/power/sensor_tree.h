// The telemetry frame arranged for people: devices under their parents, metrics in groups, each processor core folded
// into its package, and whatever would only be noise left out. It points into the frame.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::host {

struct SensorGroup {
  core::HardwareMetricGroup code;
  std::vector<const core::HardwareMetricDescriptor*> metrics;
};

struct SensorDevice {
  std::vector<const core::HardwareDeviceDescriptor*> children;
  std::map<int, SensorGroup> groups;  // by rank
};

// By device id. From "system" down, it has no cycle.
using SensorTree = std::map<std::string_view, SensorDevice>;

SensorTree BuildSensorTree(const core::HardwareTelemetryFrame& frame);

// From 0 to 11; the last is for every group without a name of its own.
int SensorGroupRank(core::HardwareMetricGroup group);
// Ignores case and compares numbers by value: "cpu 9" comes before "CPU 10".
bool NaturalTextLess(std::string_view a, std::string_view b);

}  // namespace zorv::host
