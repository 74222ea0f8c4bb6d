/*
 * Turns system snapshots into trace samples for two separate holders. The live ring keeps a
 * bounded run of recent samples and drops the oldest, while a recording refuses further samples
 * once a limit is reached. Each builds its samples against the header it holds, so header and
 * samples have to change together. A recording goes through Start, Append and Finish, and Finish
 * leaves the object ready for another Start.
 */
#include "host/recorder/trace/trace_recording.h"

#include <algorithm>
#include <utility>

#include "core/model/clock.h"
#include "host/recorder/trace/trace_capture.h"

namespace zorv::host {
namespace {

// Generous, so that whatever is recorded stays well inside the limits of the file.
constexpr std::uint64_t kMaxEstimatedBytes = 24 << 20;
constexpr std::uint64_t kBytesPerHeader = 2048, kBytesPerName = 8;
constexpr std::uint64_t kBytesPerSample = 968, kBytesPerValue = 40;

double Seconds(std::int64_t nanoseconds) { return static_cast<double>(nanoseconds) / core::kNsPerSecond; }

// Compares the names themselves and not just how many there are, so a renamed sensor or engine
// counts as a change too.
bool HaveSameDimensions(const TraceHeader& a, const TraceHeader& b) {
  return std::ranges::all_of(kTraceNameLists,
                             [&](const TraceNameList& list) { return a.*list.names == b.*list.names; });
}

std::uint64_t EstimatedBytes(const TraceHeader& header) {
  std::uint64_t bytes = kBytesPerHeader + header.machine.size() + header.npuDetail.size();
  for (const TraceNameList& list : kTraceNameLists) {
    for (const std::string& name : header.*list.names) bytes += name.size() + kBytesPerName;
  }
  return bytes;
}

// Absent values count like present ones. A sample with 10 values over its six lists is put at 968
// + 40 * 10 = 1368 bytes.
std::uint64_t EstimatedBytes(const TraceSample& sample) {
  std::uint64_t bytes = kBytesPerSample;
  for (const auto list : kTraceValueLists) bytes += kBytesPerValue * (sample.*list).size();
  return bytes;
}

}  // namespace

void LiveRing::Append(const core::SystemSnapshot& snapshot, std::int64_t cadence_ns) {
  TraceHeader header = BuildTraceHeader(snapshot);
  if (samples_.empty() || !HaveSameDimensions(header, header_)) {
    header_ = std::move(header);
    // The old samples were built for the old names, so they cannot stay under the new header.
    samples_.clear();
  }
  // Continues from the newest sample, so once old samples have been dropped the first one no
  // longer has time 0.
  const double t = samples_.empty() ? 0 : samples_.back().t + Seconds(cadence_ns);
  samples_.push_back(BuildTraceSample(snapshot, header_, t));
  if (samples_.size() > kCapacity) samples_.pop_front();
}

std::optional<TraceMessage> TraceRecording::Start(TraceHeader header, std::string recorded_at) {
  if (active_) return {{N_(L"A trace is already being recorded.")}};
  // Returns before any member changes, so a refused header leaves the recording inactive.
  if (auto problem = ValidateTraceHeader(header)) return problem;
  active_ = true;
  // Has to come before the next statement, which moves the header away.
  estimated_bytes_ = EstimatedBytes(header);
  trace_ = {.recordedAt = std::move(recorded_at), .header = std::move(header)};
  return std::nullopt;
}

bool TraceRecording::Append(const core::SystemSnapshot& snapshot) {
  if (!active_ || limit_reached_ || snapshot.steadyTimeNs == 0) return false;
  if (trace_.samples.empty()) start_time_ = snapshot.steadyTimeNs;
  const double t = Seconds(snapshot.steadyTimeNs - start_time_);
  // One repeated time would make the whole trace invalid, and so impossible to save.
  if (!trace_.samples.empty() && t <= LastSampleTime(trace_)) return false;

  TraceSample sample = BuildTraceSample(snapshot, trace_.header, t);
  const std::uint64_t bytes = estimated_bytes_ + EstimatedBytes(sample);
  // Tested with the new sample counted in but not yet stored, so what is kept stays within the
  // limits. The flag then holds until Finish.
  limit_reached_ = t > kMaxTraceSeconds || SampleCount() == kMaxTraceSamples || bytes > kMaxEstimatedBytes;
  if (limit_reached_) return false;
  estimated_bytes_ = bytes;
  trace_.samples.push_back(std::move(sample));
  return true;
}

std::optional<FlightRecorderTrace> TraceRecording::Finish() {
  // Resets every member, the active and limit flags included, even when there turns out to be
  // nothing to return.
  TraceRecording finished = std::exchange(*this, {});
  if (finished.trace_.samples.empty()) return std::nullopt;
  return std::move(finished.trace_);
}

}  // namespace zorv::host
