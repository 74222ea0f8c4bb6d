/*
 * Turns a value read from a disk into a metric descriptor and a sample in the writer's extras.
 * AddTemperature works out the id and caption for a sensor index and hands them to Add.
 */
#include "providers/windows/hardware/storage/storage_metrics.h"

#include <cmath>

#include "providers/windows/hardware/telemetry_metric.h"

namespace zorv::providers {

std::string StorageTemperatureMetricId(std::uint16_t index) {
  return index == 0 ? "storage.temperature.composite_c" : "storage.temperature.sensor." + std::to_string(index) + "_c";
}

void StorageMetricWriter::Add(const StorageMetric& metric, std::string_view source_name, double value) const {
  // Negative values pass, unlike in the MakeTelemetryMetric overload that takes a double, so a
  // temperature below zero is kept.
  if (!std::isfinite(value)) return;
  MakeTelemetryMetric(extras, deviceId,
                      {metric.id, metric.caption, "physical storage device", source_name, metric.group, metric.unit,
                       metric.valueKind, metric.tracksStatistics},
                      core::MakeMetricReadingFromDouble(value, provenance), {.updateIntervalNs = updateIntervalNs});
}

void StorageMetricWriter::AddTemperature(std::uint16_t index, std::string_view overall_caption,
                                         std::string_view source_name, double celsius) const {
  const std::string caption = index == 0 ? std::string(overall_caption) : "Temperature Sensor " + std::to_string(index);
  // StorageMetric only views its texts. The temporary id lives until this statement ends, and by
  // then Add has copied it.
  Add(DiskTemperature(StorageTemperatureMetricId(index), caption), source_name, celsius);
}

}  // namespace zorv::providers
