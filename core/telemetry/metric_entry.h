// A candidate for one metric of a frame, and the order that settles which of two candidates stands.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::core {

struct MetricEntry {
  HardwareMetricDescriptor descriptor;
  MetricReading reading;
  bool fromBuilder = false;  // derived from the snapshot, not supplied by a provider
};

// Nothing when the two differ in key or name different sources. One that names no source takes the other's.
std::optional<MetricEntry> MakeMetricEntry(const HardwareMetricDescriptor& descriptor,
                                           const HardwareMetricSample& sample, bool from_builder);

// Fresh beats stale beats none; then a vendor's library wins, then a provider, then the newer. The remaining
// tie-breaks only keep the outcome independent of the order of arrival.
bool MetricEntryBetter(const MetricEntry& candidate, const MetricEntry& existing);

// A total order of the descriptors of one key.
bool MetricDescriptorLess(const HardwareMetricDescriptor& a, const HardwareMetricDescriptor& b);

// What a frame is made from, in the order in which the frame lists it.
struct TelemetryDraft {
  std::map<std::string, HardwareDeviceDescriptor> devices;
  std::map<MetricKey, MetricEntry> metrics;

  // Replaces a device of the same id.
  void Store(HardwareDeviceDescriptor device);
  // Replaces an entry of the same key only if it is better.
  void Offer(MetricEntry entry);
};

}  // namespace zorv::core
