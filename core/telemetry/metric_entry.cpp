#include "core/telemetry/metric_entry.h"

#include <bit>
#include <tuple>
#include <utility>

namespace zorv::core {
namespace {

// Greater is better.
auto Merit(const MetricEntry& entry) {
  const MetricReading& reading = entry.reading;
  const bool usable = ReadingHasFiniteValue(reading);
  return std::tuple(usable, usable && StatusIsCurrent(reading.status), usable && entry.descriptor.vendorSource,
                    !entry.fromBuilder, reading.provenance.sequence, reading.provenance.timeNs);
}

SourceId SourceOf(const MetricEntry& entry) {
  return entry.descriptor.sourceId != SourceId() ? entry.descriptor.sourceId : entry.reading.provenance.source;
}

auto TieBreak(const MetricReading& reading) {
  return std::tuple(reading.status, reading.value.has_value(), std::bit_cast<std::uint64_t>(reading.value.value_or(0)),
                    reading.provenance.windowNs, reading.provenance.flag);
}

auto OrderedFields(const HardwareMetricDescriptor& d) {
  return std::tie(d.sourceId, d.sourceVersion, d.sourceName, d.caption, d.scope, d.group, d.unit, d.valueKind,
                  d.vendorSource, d.updateIntervalNs, d.tracksStatistics);
}

}  // namespace

std::optional<MetricEntry> MakeMetricEntry(const HardwareMetricDescriptor& descriptor,
                                           const HardwareMetricSample& sample, bool from_builder) {
  const SourceId described = descriptor.sourceId, sampled = sample.reading.provenance.source;
  if (descriptor.key != sample.key) return std::nullopt;
  if (described != SourceId() && sampled != SourceId() && described != sampled) return std::nullopt;
  MetricEntry entry{descriptor, sample.reading, from_builder};
  entry.descriptor.sourceId = entry.reading.provenance.source = SourceOf(entry);
  return entry;
}

bool MetricEntryBetter(const MetricEntry& candidate, const MetricEntry& existing) {
  if (const auto merit = Merit(candidate) <=> Merit(existing); merit != 0) return merit > 0;
  if (const auto source = SourceOf(candidate) <=> SourceOf(existing); source != 0) return source < 0;
  if (candidate.descriptor != existing.descriptor)
    return MetricDescriptorLess(candidate.descriptor, existing.descriptor);
  return TieBreak(candidate.reading) < TieBreak(existing.reading);
}

bool MetricDescriptorLess(const HardwareMetricDescriptor& a, const HardwareMetricDescriptor& b) {
  return OrderedFields(a) < OrderedFields(b);
}

void TelemetryDraft::Store(HardwareDeviceDescriptor device) {
  HardwareDeviceDescriptor& slot = devices[device.id];
  slot = std::move(device);
}

void TelemetryDraft::Offer(MetricEntry entry) {
  const auto [slot, is_new] = metrics.try_emplace(entry.descriptor.key);
  if (is_new || MetricEntryBetter(entry, slot->second)) slot->second = std::move(entry);
}

}  // namespace zorv::core
