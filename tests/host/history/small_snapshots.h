// Snapshots with only what a test puts into them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/clock.h"
#include "core/model/system_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::tests {

inline constexpr std::int64_t kSecond = core::kNsPerSecond;
inline constexpr std::int64_t kMs = core::kNsPerMillisecond;

// No value gives a default reading, which is not the same as a reading of 0.
inline core::MetricReading Number(std::optional<double> value) {
  return value ? core::MakeReading(*value, {}) : core::MetricReading();
}
inline core::UnsignedReading Count(std::uint64_t value) { return core::MakeReading(value, {}); }
inline core::TextReading Text(std::string text) { return core::MakeReading(std::move(text), {}); }

// Takes a copy, so the reading passed in by name keeps its own state.
template <typename T>
core::Reading<T> Stale(core::Reading<T> reading) {
  reading.MarkStale();
  return reading;
}

// The id also serves as the name, and the last part of the series key is fixed, so the same kind
// and id in a later snapshot continue the same series. Measures left out become empty readings.
inline core::DeviceSnapshot Device(core::DeviceKind kind, const std::string& id, std::optional<double> load = {},
                                   std::optional<double> read = {}, std::optional<double> write = {}) {
  return {.series = {kind, id, 1},
          .name = id,
          .utilizationPct = Number(load),
          .readRate = Number(read),
          .writeRate = Number(write)};
}

// The second part of the key is fixed at 1, so a pid used in two snapshots is the same process.
// Memory left out is a reading of 0, whereas cpu can be missing.
inline core::ProcessSnapshot Process(std::uint32_t pid, std::optional<double> cpu, std::uint64_t memory = 0) {
  return {.key = {pid, 1}, .name = "p" + std::to_string(pid), .cpuPercent = Number(cpu), .workingSet = Count(memory)};
}

// The interval is one second whatever time has passed since the test's previous snapshot.
inline core::SystemSnapshot SnapshotAt(std::int64_t time, std::vector<core::DeviceSnapshot> devices = {}) {
  return {.steadyTimeNs = time, .intervalNs = kSecond, .devices = std::move(devices)};
}

inline core::SystemSnapshot ProcessesAt(std::int64_t time, std::vector<core::ProcessSnapshot> processes) {
  return {.steadyTimeNs = time, .intervalNs = kSecond, .processes = std::move(processes)};
}

// Replaces the whole telemetry frame, so a second call drops the samples of the first. Sorting
// makes the frame's order independent of the order the test wrote, except among samples with equal
// keys.
inline void SetMetrics(core::SystemSnapshot& snapshot, std::vector<core::HardwareMetricSample> samples) {
  std::ranges::sort(samples, {}, &core::HardwareMetricSample::key);
  snapshot.telemetry =
      std::make_shared<core::HardwareTelemetryFrame>(core::HardwareTelemetryFrame{.samples = std::move(samples)});
}

}  // namespace zorv::tests
