// The two things that samples go into: the ring that the page shows, and a recording. Each belongs to one thread.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "core/model/system_snapshot.h"
#include "host/recorder/trace/trace_model.h"

namespace zorv::host {

class LiveRing {
 public:
  static constexpr std::size_t kCapacity = 600;

  // Time advances by the cadence, not by the clock, so that the time spent on other pages leaves no gap. The ring
  // starts afresh when the machine's dimensions change.
  void Append(const core::SystemSnapshot& snapshot, std::int64_t cadence_ns);

  const TraceHeader& Header() const { return header_; }
  const std::deque<TraceSample>& Samples() const { return samples_; }  // oldest first

 private:
  TraceHeader header_;
  std::deque<TraceSample> samples_;
};

class TraceRecording {
 public:
  // The reason, when it does not start.
  std::optional<TraceMessage> Start(TraceHeader header, std::string recorded_at);
  // False when no sample was added. Past a limit the recording stays active, and keeps what it has.
  bool Append(const core::SystemSnapshot& snapshot);
  // Nothing when no sample was taken.
  std::optional<FlightRecorderTrace> Finish();

  bool IsActive() const { return active_; }
  bool IsLimitReached() const { return limit_reached_; }
  std::size_t SampleCount() const { return trace_.samples.size(); }

 private:
  bool active_ = false;
  bool limit_reached_ = false;
  std::int64_t start_time_ = 0;
  std::uint64_t estimated_bytes_ = 0;  // of the file
  FlightRecorderTrace trace_;
};

}  // namespace zorv::host
