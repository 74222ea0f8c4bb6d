// Looks into what a hardware provider returned.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "core/model/clock.h"
#include "core/model/sample_request.h"
#include "core/telemetry/frame_builder.h"
#include "core/telemetry/frame_validity.h"

namespace zorv::tests {

inline constexpr std::int64_t kSecond = core::kNsPerSecond;
inline const core::SampleRequest kOneSecondRequest{.sequence = 1, .intervalNs = kSecond, .elapsedNs = kSecond};

using MetricValues = std::map<std::string, double>;

// By metric id.
inline MetricValues ValuesOf(const core::HardwareTelemetryExtras& extras) {
  MetricValues values;
  for (const auto& sample : extras.samples) {
    if (sample.reading.value) values[sample.key.metricId] = *sample.reading.value;
  }
  return values;
}

inline bool AllSamplesHave(const core::HardwareTelemetryExtras& extras, core::ReadingStatus status) {
  return !extras.samples.empty() &&
         std::ranges::all_of(extras.samples, [&](const auto& sample) { return sample.reading.status == status; });
}

// One malformed metric costs the whole snapshot, and one with the wrong source is silently dropped.
inline bool SurvivesFrameBuilder(const core::HardwareTelemetryExtras& extras, core::SystemSnapshot snapshot = {}) {
  snapshot.sequence = kOneSecondRequest.sequence;
  snapshot.devices.push_back({.series = {core::DeviceKind::kCpu, "cpu"}, .name = "CPU"});  // every pass has one
  core::FrameBuilderState state;
  const auto frame = core::BuildHardwareTelemetryFrame(state, snapshot, extras);
  return core::IsFrameValid(*frame) &&
         std::ranges::all_of(extras.samples, [&](const auto& sample) { return frame->FindMetric(sample.key); });
}

}  // namespace zorv::tests
