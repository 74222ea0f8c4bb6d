/*
 * Moves an index through the samples of a loaded trace. Play pairs the present sample's time with
 * a clock tick, and StepReplay works out from that pair how far the index should be. Seeking only
 * pauses, so Play must be called again to set a new pair.
 */
#include "host/recorder/trace/trace_replay.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zorv::host {

TraceReplay::TraceReplay(FlightRecorderTrace trace, std::wstring path)
    : trace_(std::move(trace)), path_(std::move(path)) {}

void TraceReplay::Play(std::uint64_t now) {
  if (index_ == LastIndex()) index_ = 0;
  start_offset_ = trace_.samples[index_].t;
  start_tick_ = now;
  playing_ = true;
}

void TraceReplay::Restart(std::uint64_t now) {
  index_ = 0;
  Play(now);
}

void TraceReplay::Seek(double fraction) {
  // Rounds to the nearest sample: with 11 samples, 0.26 gives 10 * 0.26 = 2.6, so index 3.
  index_ = static_cast<std::size_t>(std::nearbyint(static_cast<double>(LastIndex()) * std::clamp(fraction, 0.0, 1.0)));
  Pause();
}

void TraceReplay::SeekBy(std::ptrdiff_t samples) {
  // Signed arithmetic lets a step back from the first sample clamp to 0 instead of wrapping round.
  index_ = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(index_) + samples, 0, std::ssize(trace_.samples) - 1);
  Pause();
}

bool TraceReplay::StepReplay(std::uint64_t now) {
  if (!playing_) return false;
  const double elapsed = static_cast<double>(now - start_tick_) / 1000 + start_offset_;
  const std::size_t before = index_;
  while (index_ < LastIndex() && trace_.samples[index_ + 1].t <= elapsed) ++index_;
  playing_ = index_ < LastIndex();
  // Reaching the end counts as a change even if the index stood still, because playback has just
  // stopped.
  return index_ != before || !playing_;
}

double TraceReplay::Progress() const {
  return LastIndex() == 0 ? 0 : static_cast<double>(index_) / static_cast<double>(LastIndex());
}

}  // namespace zorv::host
