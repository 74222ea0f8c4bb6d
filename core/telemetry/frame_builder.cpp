/*
 * Builds one frame per pass and carries the history between passes. AssembleFrame gathers the
 * derived telemetry and the extras in a draft and turns it into sorted lists, without touching any
 * shared state. Under the lock, BuildHardwareTelemetryFrame then compares the result with the
 * previous frame, drops statistics whose meaning has changed, folds in the new readings and keeps
 * the frame for the next pass. Later steps rely on the key order of samples and descriptors, so a
 * change to the assembly must preserve it.
 */
#include "core/telemetry/frame_builder.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/telemetry/derived_telemetry.h"
#include "core/telemetry/metric_entry.h"

namespace zorv::core {
namespace {

// IsFrameValid rejects a sample whose epoch is zero.
constexpr std::uint64_t kStatisticsEpoch = 1;

// Offers each sample with every descriptor that agrees with it. Returns the descriptors left without a sample, which
// are catalogued all the same: one for each key, in key order.
std::vector<HardwareMetricDescriptor> MergeExtras(HardwareTelemetryExtras extras, TelemetryDraft& draft) {
  for (HardwareDeviceDescriptor& device : extras.devices) draft.Store(std::move(device));

  std::vector<HardwareMetricDescriptor>& descriptors = extras.metricDescriptors;
  // Puts descriptors with the same key next to each other, which both the search and the removal
  // of duplicates below need. The second comparison orders equal keys by content, so the result
  // does not hang on the order in which the extras arrived.
  std::ranges::sort(descriptors, [](const HardwareMetricDescriptor& a, const HardwareMetricDescriptor& b) {
    const auto order = a.key <=> b.key;
    return order != 0 ? order < 0 : MetricDescriptorLess(a, b);
  });
  for (const HardwareMetricSample& sample : extras.samples) {
    // Starts at the first descriptor with the sample's key and walks through all that share it, so
    // duplicates each get a chance to match. A sample without any descriptor is skipped.
    for (auto descriptor = std::ranges::lower_bound(descriptors, sample.key, {}, &HardwareMetricDescriptor::key);
         descriptor != descriptors.end() && descriptor->key == sample.key; ++descriptor) {
      if (auto entry = MakeMetricEntry(*descriptor, sample, /*from_builder=*/false)) draft.Offer(std::move(*entry));
    }
  }

  std::vector<HardwareMetricDescriptor> unsampled;
  for (HardwareMetricDescriptor& descriptor : descriptors) {
    const bool listed = !unsampled.empty() && unsampled.back().key == descriptor.key;
    // Equal keys are adjacent, so comparing with the last one kept is enough to drop duplicates. A
    // key that already has a metric in the draft is left out too, even if its reading came from
    // the snapshot and not from the extras.
    if (!listed && !draft.metrics.contains(descriptor.key)) unsampled.push_back(std::move(descriptor));
  }
  return unsampled;
}

void FillDefaults(MetricEntry& entry, const SystemSnapshot& snapshot) {
  HardwareMetricDescriptor& descriptor = entry.descriptor;
  if (descriptor.sourceName.empty()) descriptor.sourceName = descriptor.key.metricId;
  // The reading's own window is preferred to the snapshot's interval, and an interval given by the
  // descriptor is preferred to both.
  if (descriptor.updateIntervalNs == 0) descriptor.updateIntervalNs = entry.reading.provenance.windowNs;
  if (descriptor.updateIntervalNs == 0) descriptor.updateIntervalNs = snapshot.intervalNs;
}

// All of a frame that does not depend on earlier ones.
HardwareTelemetryFrame AssembleFrame(const SystemSnapshot& snapshot, HardwareTelemetryExtras extras) {
  TelemetryDraft draft;
  // Comes first because the whole-system metrics and any rows with the system's id count on this
  // device.
  draft.Store(
      MakeHardwareDeviceDescriptor(kSystemDeviceId, HardwareDeviceClass::kSystem, kUnnamedSystemDeviceName, ""));
  DeriveSystemTelemetry(snapshot, draft);
  DeriveDeviceRowTelemetry(snapshot, draft);
  std::vector<HardwareMetricDescriptor> descriptors = MergeExtras(std::move(extras), draft);

  HardwareTelemetryFrame frame{.snapshotSequence = snapshot.sequence, .snapshotSteadyNs = snapshot.steadyTimeNs};
  frame.devices.reserve(draft.devices.size());
  for (auto& [id, device] : draft.devices) frame.devices.push_back(std::move(device));

  const std::size_t unsampled = descriptors.size();
  descriptors.reserve(unsampled + draft.metrics.size());
  frame.samples.reserve(draft.metrics.size());
  while (!draft.metrics.empty()) {
    // Keys inside a map are constant. Taking the node out makes its key movable, and doing so from
    // the beginning yields the entries in key order.
    auto node = draft.metrics.extract(draft.metrics.begin());
    MetricEntry& entry = node.mapped();
    FillDefaults(entry, snapshot);
    frame.samples.push_back(
        {.key = std::move(node.key()), .reading = entry.reading, .statisticsEpoch = kStatisticsEpoch});
    descriptors.push_back(std::move(entry.descriptor));
  }
  // Both parts are already sorted by key: the unsampled descriptors from MergeExtras, then those
  // taken from the draft. They share no key, so the merged list is strictly ascending.
  std::ranges::inplace_merge(descriptors, descriptors.begin() + unsampled, {}, &HardwareMetricDescriptor::key);
  frame.metricDescriptors = std::move(descriptors);
  return frame;
}

// Tells from the generation attribute that a device left and came back under the same id. If
// either side lacks the attribute, it counts as the same device.
bool HasReappeared(const HardwareDeviceDescriptor& now, const HardwareDeviceDescriptor& before) {
  constexpr std::string_view kAttribute = "appearanceGeneration";
  const auto a = now.attributes.find(kAttribute), b = before.attributes.find(kAttribute);
  return a != now.attributes.end() && b != before.attributes.end() && a->second != b->second;
}

// All of a descriptor but its caption and interval, which do not change what is measured.
auto Meaning(const HardwareMetricDescriptor& d) {
  return std::tie(d.group, d.unit, d.valueKind, d.vendorSource, d.scope, d.sourceId, d.sourceVersion, d.sourceName,
                  d.tracksStatistics);
}

bool StillMeasuresTheSame(const MetricKey& key, const HardwareTelemetryFrame& now,
                          const HardwareTelemetryFrame& before) {
  const auto* device = now.FindDevice(key.deviceId);
  const auto* metric = now.FindMetricDescriptor(key.deviceId, key.metricId);
  // A metric that is gone from the catalogue loses its statistics, so it starts afresh if it
  // returns.
  if (!device || !metric) return false;
  const auto* old_device = before.FindDevice(key.deviceId);
  const auto* old_metric = before.FindMetricDescriptor(key.deviceId, key.metricId);
  // When the previous frame lacks the device or the descriptor there is nothing to contradict, and
  // the statistics stay.
  return !(old_device && HasReappeared(*device, *old_device)) &&
         (!old_metric || Meaning(*metric) == Meaning(*old_metric));
}

void AdvanceCatalogue(FrameBuilderState& state, HardwareTelemetryFrame& frame) {
  const HardwareTelemetryFrame* previous = state.previousFrame.get();
  frame.catalogueGeneration = previous ? previous->catalogueGeneration : 1;
  // An unchanged catalogue keeps its generation and all statistics. A new caption alone does raise
  // the generation, but the statistics survive it because Meaning leaves the caption out.
  if (!previous || (frame.devices == previous->devices && frame.metricDescriptors == previous->metricDescriptors))
    return;
  ++frame.catalogueGeneration;
  std::erase_if(state.statistics,
                [&](const auto& entry) { return !StillMeasuresTheSame(entry.first, frame, *previous); });
}

// Keeps a running mean without storing the values. With a mean of 10 from one value, a new 20
// raises the count to 2 and gives 10 + (20 - 10) / 2 = 15. A sequence that is not newer than the
// last one changes nothing.
void Fold(MetricStatistics& statistics, double value, std::uint64_t sequence) {
  if (statistics.count == 0) {
    statistics = {value, value, value, 1, sequence};
  } else if (sequence > statistics.lastSequence) {
    statistics.minimum = std::min(statistics.minimum, value);
    statistics.maximum = std::max(statistics.maximum, value);
    statistics.mean += (value - statistics.mean) / static_cast<double>(++statistics.count);
    statistics.mean = std::clamp(statistics.mean, statistics.minimum, statistics.maximum);  // against rounding
    statistics.lastSequence = sequence;
  }
}

void UpdateStatistics(FrameBuilderState& state, std::uint64_t snapshot_sequence, HardwareMetricSample& sample) {
  const MetricReading& reading = sample.reading;
  // Zero means that the reading names no sequence of its own, so it counts as taken in this
  // snapshot.
  const std::uint64_t sequence = reading.provenance.sequence != 0 ? reading.provenance.sequence : snapshot_sequence;
  auto entry = state.statistics.find(sample.key);
  // Only a current, finite value that is not from a later snapshot is folded in. The entry is
  // created here and not earlier, so a metric without a usable value gets no empty statistics.
  if (StatusIsCurrent(reading.status) && ReadingHasFiniteValue(reading) && sequence <= snapshot_sequence) {
    if (entry == state.statistics.end()) entry = state.statistics.try_emplace(sample.key).first;
    Fold(entry->second, *reading.value, sequence);
  }
  // From here on a stale or missing reading is treated like a good one: the sample still shows
  // what was gathered before.
  if (entry == state.statistics.end()) return;
  sample.minimum = entry->second.minimum;
  sample.maximum = entry->second.maximum;
  sample.mean = entry->second.mean;
  sample.observationCount = entry->second.count;
}

}  // namespace

std::shared_ptr<const HardwareTelemetryFrame> BuildHardwareTelemetryFrame(FrameBuilderState& state,
                                                                          const SystemSnapshot& snapshot,
                                                                          HardwareTelemetryExtras extras) {
  const auto frame = std::make_shared<HardwareTelemetryFrame>(AssembleFrame(snapshot, std::move(extras)));

  // The frame is assembled before the lock is taken, which keeps the locked part short.
  const std::scoped_lock lock(state.mutex);
  AdvanceCatalogue(state, *frame);
  // The samples are some of the descriptors, in the same order.
  auto descriptor = frame->metricDescriptors.begin();
  // One pass over both lists is enough. The inner loop needs no end test because AssembleFrame
  // adds a descriptor for each sample.
  for (HardwareMetricSample& sample : frame->samples) {
    while (descriptor->key != sample.key) ++descriptor;
    if (descriptor->tracksStatistics) UpdateStatistics(state, snapshot.sequence, sample);
  }
  // Must follow AdvanceCatalogue, which needs the older frame. The state and the caller now share
  // this frame, so it must not be changed any more.
  state.previousFrame = frame;
  return frame;
}

}  // namespace zorv::core
