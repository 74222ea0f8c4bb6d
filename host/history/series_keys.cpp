/*
 * Makes series keys out of fixed text, so that one kind or engine yields the same key each time
 * and a combined row can be told by its key's text alone.
 */
#include "host/history/series_keys.h"

#include <string>

namespace zorv::host {
namespace {

constexpr std::string_view kCombinedPrefix = "zorv.combined.";

}  // namespace

std::string_view CombinedDeviceName(core::DeviceKind kind) {
  switch (kind) {
    case core::DeviceKind::kStorage:
      return "Disk";
    case core::DeviceKind::kNetwork:
      return "Network";
    case core::DeviceKind::kGpu:
      return "GPU";
    default:
      // Such a kind gets the bare prefix from CombinedDeviceKey, which IsCombinedDevice still
      // accepts.
      return "";
  }
}

core::SeriesKey CombinedDeviceKey(core::DeviceKind kind) {
  return {kind, std::string(kCombinedPrefix).append(CombinedDeviceName(kind)), 0};
}

bool IsCombinedDevice(const core::SeriesKey& key) { return key.key.starts_with(kCombinedPrefix); }

core::SeriesKey GpuEngineSeriesKey(const core::GpuEngineReading& engine) {
  // The length keeps the parts apart, since a GPU's id may itself contain colons.
  const std::string& gpu = engine.series.key;
  // A GPU id "a:b" with engine "3D" and engine index 0 gives "zorv.gpu-engine.3:a:b:3D:0".
  return {core::DeviceKind::kGpu,
          "zorv.gpu-engine." + std::to_string(gpu.size()) + ":" + gpu + ":" + engine.engineName + ":" +
              std::to_string(engine.engineIndex),
          engine.series.index};
}

core::SeriesKey CpuPowerSeriesKey() { return {core::DeviceKind::kEnergy, "system.energy", 1}; }
core::SeriesKey ThermalsSeriesKey() { return {core::DeviceKind::kThermal, "system.thermals", 1}; }

}  // namespace zorv::host
