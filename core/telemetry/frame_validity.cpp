/*
 * Checks that a finished frame keeps the rules its readers depend on: sorted lists without
 * duplicates, a device tree rooted in the system device, and samples that agree with their
 * descriptors. The checks only read the frame and stop at the first failure, going from devices to
 * descriptors to samples, as each list refers to the ones before it.
 */
#include "core/telemetry/frame_validity.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zorv::core {
namespace {

bool IsStrictlyAscending(const auto& rows, auto identity) {
  // Looks for a neighbour that is greater or equal, so it catches wrong order and duplicates
  // alike. Empty and one-row lists pass.
  return std::ranges::adjacent_find(rows, std::ranges::greater_equal{}, identity) == rows.end();
}

bool DescendsFromSystem(const HardwareTelemetryFrame& frame, const HardwareDeviceDescriptor* device) {
  // A chain with more links than there are devices is a cycle.
  for (std::size_t links = 0; device && links < frame.devices.size(); ++links) {
    // Success needs a top device that is the system itself. A missing parent makes the device
    // null, which ends the loop and fails.
    if (!device->parentId) return device->id == kSystemDeviceId;
    device = frame.FindDevice(*device->parentId);
  }
  return false;
}

bool AreDevicesValid(const HardwareTelemetryFrame& frame) {
  if (!IsStrictlyAscending(frame.devices, &HardwareDeviceDescriptor::id)) return false;
  const HardwareDeviceDescriptor* root = frame.FindDevice(kSystemDeviceId);
  if (!root || root->parentId || root->deviceClass != HardwareDeviceClass::kSystem) return false;
  return std::ranges::all_of(frame.devices, [&](const HardwareDeviceDescriptor& device) {
    return !device.id.empty() && !device.name.empty() && DescendsFromSystem(frame, &device);
  });
}

bool AreDescriptorsValid(const HardwareTelemetryFrame& frame) {
  return IsStrictlyAscending(frame.metricDescriptors, &HardwareMetricDescriptor::key) &&
         std::ranges::all_of(frame.metricDescriptors, [&](const HardwareMetricDescriptor& metric) {
           return !metric.key.metricId.empty() && !metric.caption.empty() && frame.FindDevice(metric.key.deviceId);
         });
}

bool AreStatisticsValid(const HardwareMetricSample& sample, bool tracked) {
  if (sample.statisticsEpoch == 0) return false;
  // No observations must mean no figures, so that a reader never takes an unset minimum for a real
  // one.
  if (sample.observationCount == 0) return !sample.minimum && !sample.maximum && !sample.mean;
  // The mean needs no finiteness test of its own, since it must lie between two finite bounds.
  return tracked && sample.minimum && sample.maximum && sample.mean && std::isfinite(*sample.minimum) &&
         std::isfinite(*sample.maximum) && *sample.minimum <= *sample.mean && *sample.mean <= *sample.maximum;
}

bool AreSamplesValid(const HardwareTelemetryFrame& frame) {
  return IsStrictlyAscending(frame.samples, &HardwareMetricSample::key) &&
         std::ranges::all_of(frame.samples, [&](const HardwareMetricSample& sample) {
           const auto* descriptor = frame.FindMetricDescriptor(sample.key.deviceId, sample.key.metricId);
           return descriptor && sample.reading.IsConsistent() &&
                  sample.reading.provenance.sequence <= frame.snapshotSequence &&
                  AreStatisticsValid(sample, descriptor->tracksStatistics);
         });
}

}  // namespace

bool IsFrameValid(const HardwareTelemetryFrame& frame) {
  return frame.version == HardwareTelemetryFrame::kVersion && frame.snapshotSequence != 0 &&
         frame.catalogueGeneration != 0 && AreDevicesValid(frame) && AreDescriptorsValid(frame) &&
         AreSamplesValid(frame);
}

}  // namespace zorv::core
