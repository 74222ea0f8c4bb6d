/*
 * Adds metrics to a provider's extras and marks an old result as stale. Both MakeTelemetryMetric
 * overloads end in the one that takes a reading, which adds a descriptor and a sample under the
 * same key.
 */
#include "providers/windows/hardware/telemetry_metric.h"

#include <cmath>
#include <string>
#include <utility>

namespace zorv::providers {

void MakeTelemetryMetric(core::HardwareTelemetryExtras& extras, std::string_view device_id,
                         const MetricDefinition& metric, const core::MetricReading& reading,
                         const MetricSource& source) {
  core::MetricKey key{std::string(device_id), std::string(metric.id)};
  // The key is copied here because the sample still needs it. A source without an id falls back to
  // the one in the reading's provenance.
  extras.metricDescriptors.push_back({
      .key = key,
      .caption = std::string(metric.caption),
      .group = metric.group,
      .unit = metric.unit,
      .valueKind = metric.valueKind,
      .vendorSource = source.vendorSource,
      .scope = std::string(metric.scope),
      .sourceId = source.id.View().empty() ? reading.provenance.source : source.id,
      .sourceVersion = std::string(source.version),
      .sourceName = std::string(metric.sourceName),
      .updateIntervalNs = static_cast<std::uint64_t>(source.updateIntervalNs),
      .tracksStatistics = metric.tracksStatistics,
  });
  extras.samples.push_back({.key = std::move(key), .reading = reading});
}

void MakeTelemetryMetric(core::HardwareTelemetryExtras& extras, std::string_view device_id,
                         const MetricDefinition& metric, double value, const core::Provenance& provenance,
                         const MetricSource& source) {
  // NaN is not less than zero, so the sign check alone would let it through. Zero is kept.
  if (!std::isfinite(value) || value < 0) return;
  MakeTelemetryMetric(extras, device_id, metric, core::MakeMetricReadingFromDouble(value, provenance), source);
}

// Takes the extras by value, so a caller that is done with its own can move them in.
core::HardwareTelemetryExtras CopyTelemetryAsStale(core::HardwareTelemetryExtras extras) {
  for (core::HardwareMetricSample& sample : extras.samples) {
    // A sample without a finite value has nothing that could grow old, so it keeps its state.
    if (core::ReadingHasFiniteValue(sample.reading)) sample.reading.MarkStale();
  }
  return extras;
}

}  // namespace zorv::providers
