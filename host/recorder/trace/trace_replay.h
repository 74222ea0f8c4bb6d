// A loaded trace, and the position in it, which follows the clock at the recorded pace. Ticks are milliseconds.
// It belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/recorder/trace/trace_model.h"

namespace zorv::host {

class TraceReplay {
 public:
  // The trace must be valid. It starts paused, at the first sample.
  TraceReplay(FlightRecorderTrace trace, std::wstring path);

  // From the present sample; at the end, from the start again.
  void Play(std::uint64_t now);
  void Pause() { playing_ = false; }
  void Restart(std::uint64_t now);
  // These two pause.
  void Seek(double fraction);
  void SeekBy(std::ptrdiff_t samples);
  // Passes every sample whose time has come, and pauses at the last. False when nothing changed.
  bool StepReplay(std::uint64_t now);

  const FlightRecorderTrace& Trace() const { return trace_; }
  const std::wstring& Path() const { return path_; }
  std::size_t Index() const { return index_; }
  bool IsPlaying() const { return playing_; }
  double Progress() const;  // 0 to 1

 private:
  std::size_t LastIndex() const { return trace_.samples.size() - 1; }

  FlightRecorderTrace trace_;
  std::wstring path_;
  std::size_t index_ = 0;
  bool playing_ = false;
  std::uint64_t start_tick_ = 0;
  double start_offset_ = 0;  // the trace's time at that tick
};

}  // namespace zorv::host
