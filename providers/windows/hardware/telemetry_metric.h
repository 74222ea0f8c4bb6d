// How a hardware provider adds a metric to its extras, and how it republishes an old result. Usable on any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/model/reading.h"
#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::providers {

// What varies from metric to metric; usually a row of a constexpr table.
struct MetricDefinition {
  std::string_view id;
  std::string_view caption;
  std::string_view scope;       // what the value covers
  std::string_view sourceName;  // the field or property that it comes from
  core::HardwareMetricGroup group = core::HardwareMetricGroup::kGeneral;
  core::HardwareMetricUnit unit = core::HardwareMetricUnit::kNumber;
  core::HardwareMetricValueKind valueKind = core::HardwareMetricValueKind::kInstantaneous;
  bool tracksStatistics = true;  // false for capacities, limits, totals and health flags
};

// What all of a provider's metrics share.
struct MetricSource {
  core::SourceId id;  // when empty, each metric takes that of its reading
  std::string_view version = "1";
  bool vendorSource = false;
  std::int64_t updateIntervalNs = 0;
};

// Appends a descriptor and its sample. The same pass must describe the device.
void MakeTelemetryMetric(core::HardwareTelemetryExtras& extras, std::string_view device_id,
                         const MetricDefinition& metric, const core::MetricReading& reading,
                         const MetricSource& source);

// Adds nothing for a value that is negative or not finite.
void MakeTelemetryMetric(core::HardwareTelemetryExtras& extras, std::string_view device_id,
                         const MetricDefinition& metric, double value, const core::Provenance& provenance,
                         const MetricSource& source);

// Every usable sample becomes stale; all else stays.
core::HardwareTelemetryExtras CopyTelemetryAsStale(core::HardwareTelemetryExtras extras);

// Outside this range a sensor is unplugged or misread.
constexpr bool IsPlausibleTemperature(double celsius) { return celsius >= -20 && celsius <= 150; }

}  // namespace zorv::providers
