// One malformed metric costs a whole snapshot, so the providers' tests pass their output through the real builder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/model/clock.h"
#include "core/model/sample_request.h"
#include "core/telemetry/frame_builder.h"
#include "core/telemetry/frame_validity.h"

namespace zorv::tests {

inline core::SampleRequest OneSecondRequest(std::uint64_t sequence = 1) {
  return {.sequence = sequence, .intervalNs = core::kNsPerSecond, .elapsedNs = core::kNsPerSecond};
}

// Fails the test unless the frame is valid and every sample of the extras has reached it.
inline std::shared_ptr<const core::HardwareTelemetryFrame> BuildCheckedFrame(
    const core::HardwareTelemetryExtras& extras, std::vector<core::DeviceSnapshot> devices = {}) {
  core::SystemSnapshot snapshot{
      .sequence = 1000, .steadyTimeNs = 1000 * core::kNsPerSecond, .intervalNs = core::kNsPerSecond};
  snapshot.logicalProcessorCount = 1;
  snapshot.devices = std::move(devices);
  core::FrameBuilderState state;
  auto frame = core::BuildHardwareTelemetryFrame(state, snapshot, extras);
  EXPECT_TRUE(core::IsFrameValid(*frame));
  for (const core::HardwareMetricSample& sample : extras.samples) {
    EXPECT_NE(frame->FindMetric(sample.key), nullptr) << sample.key.metricId;
  }
  return frame;
}

}  // namespace zorv::tests
