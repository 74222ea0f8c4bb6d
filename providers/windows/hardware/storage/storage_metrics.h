// How the storage providers add the metrics of one disk. Usable on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::providers {

inline constexpr char kPhysicalDiskNumberAttribute[] = "physicalDiskNumber";

struct StorageMetric {
  std::string_view id;
  std::string_view caption;
  core::HardwareMetricGroup group;
  core::HardwareMetricUnit unit;
  core::HardwareMetricValueKind valueKind;
  bool tracksStatistics;
};

constexpr StorageMetric SmartTotal(std::string_view id, std::string_view caption,
                                   core::HardwareMetricUnit unit = core::HardwareMetricUnit::kCount) {
  return {id, caption, core::HardwareMetricGroup::kSmart, unit, core::HardwareMetricValueKind::kTotal, false};
}
constexpr StorageMetric SmartFlag(std::string_view id, std::string_view caption) {
  return {id, caption, core::HardwareMetricGroup::kSmart, core::HardwareMetricUnit::kCount, {}, false};
}
constexpr StorageMetric SmartPercentage(std::string_view id, std::string_view caption) {
  return {id, caption, core::HardwareMetricGroup::kSmart, core::HardwareMetricUnit::kPercent, {}, true};
}
constexpr StorageMetric DiskTemperature(std::string_view id, std::string_view caption) {
  return {id, caption, core::HardwareMetricGroup::kTemperatures, core::HardwareMetricUnit::kCelsius, {}, true};
}

// Those that more than one kind of health record gives.
inline constexpr StorageMetric kDiskCriticalWarning = SmartFlag("storage.health.critical_warning", "Critical Warning");
inline constexpr StorageMetric kDiskLifeUsed = SmartPercentage("storage.life_used_pct", "Percentage Used");
inline constexpr StorageMetric kDiskPowerCycles = SmartTotal("storage.power_cycle_count", "Power Cycles");
inline constexpr StorageMetric kDiskPowerOnTime =
    SmartTotal("storage.smart.power_on_seconds", "Power-on Time", core::HardwareMetricUnit::kSeconds);
inline constexpr double kDiskSecondsPerHour = 3600;

// Index 0 is the disk as a whole.
std::string StorageTemperatureMetricId(std::uint16_t index);

struct StorageMetricWriter {
  core::HardwareTelemetryExtras& extras;
  std::string_view deviceId;
  core::Provenance provenance;
  std::int64_t updateIntervalNs;

  // Adds nothing for a value that is not finite.
  void Add(const StorageMetric& metric, std::string_view source_name, double value) const;
  // `overall_caption` is for index 0; the other sensors go by their numbers.
  void AddTemperature(std::uint16_t index, std::string_view overall_caption, std::string_view source_name,
                      double celsius) const;
};

}  // namespace zorv::providers
