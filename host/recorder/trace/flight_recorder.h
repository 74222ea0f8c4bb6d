// The flight recorder without its page: it records, saves, keeps what it could not save, and loads a replay. Every
// outcome is one sentence in Status(). User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "host/recorder/recordings_folder.h"
#include "host/recorder/trace/trace_recording.h"
#include "host/recorder/trace/trace_replay.h"

namespace zorv::host {

enum class FlightRecorderMode { kLive, kRecording, kUnsaved, kReplay };

class FlightRecorder {
 public:
  // Clears away, on a worker, what saves that were killed left in the folder.
  explicit FlightRecorder(FolderSource folder);

  void CaptureFlightRecorderFrame(const core::SystemSnapshot& snapshot, std::int64_t cadence_ns);

  // Record, Stop or Retry Save, as the mode has it. `current` is null before the first snapshot.
  void ToggleFlightRecording(const core::SystemSnapshot* current);
  // Stops a recording and saves whatever is not saved. False when that is still unsaved.
  bool SaveOutstandingTrace();
  void DiscardUnsavedTrace();

  // Only in the live mode. A trace that cannot be loaded changes nothing but the status.
  void OpenReplay(const std::wstring& path);
  void CloseReplay();

  // Creates it; empty when that fails.
  std::wstring PrepareFolder() const;
  void SetStatus(TraceMessage status) { status_ = std::move(status); }

  FlightRecorderMode Mode() const;
  const TraceMessage& Status() const { return status_; }
  const LiveRing& Ring() const { return ring_; }
  std::size_t RecordedSampleCount() const { return recording_.SampleCount(); }
  TraceReplay* Replay() { return replay_ ? &*replay_ : nullptr; }
  const TraceReplay* Replay() const { return replay_ ? &*replay_ : nullptr; }

 private:
  void StartRecording(const core::SystemSnapshot* current);

  FolderSource folder_;
  LiveRing ring_;
  TraceRecording recording_;
  std::optional<FlightRecorderTrace> unsaved_;
  std::optional<TraceReplay> replay_;
  TraceMessage status_;
  std::jthread sweep_;  // last: it is joined before the rest goes
};

}  // namespace zorv::host
