#include "host/recorder/trace/flight_recorder.h"

#include <windows.h>

#include <system_error>

#include "core/model/printf.h"
#include "host/recorder/trace/trace_capture.h"
#include "host/recorder/trace/trace_file.h"

namespace zorv::host {
namespace {

std::string UtcNowText() {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  return core::Printf("%04u-%02u-%02uT%02u:%02u:%02uZ", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                      now.wSecond);
}

}  // namespace

// The folder may be a network share, so the start does not wait for it. A user who never saves again would otherwise
// keep such files for ever.
FlightRecorder::FlightRecorder(FolderSource folder) : folder_(std::move(folder)) {
  try {
    sweep_ = std::jthread([folder = folder_] { RemoveStaleTraceTemporaries(folder()); });
  } catch (const std::system_error&) {
    // The next save that succeeds clears them instead.
  }
}

FlightRecorderMode FlightRecorder::Mode() const {
  if (replay_) return FlightRecorderMode::kReplay;
  if (recording_.IsActive()) return FlightRecorderMode::kRecording;
  return unsaved_ ? FlightRecorderMode::kUnsaved : FlightRecorderMode::kLive;
}

void FlightRecorder::CaptureFlightRecorderFrame(const core::SystemSnapshot& snapshot, std::int64_t cadence_ns) {
  ring_.Append(snapshot, cadence_ns);
  recording_.Append(snapshot);
  if (recording_.IsLimitReached()) status_ = {N_(L"Safe capture limit reached; stop to save the samples collected.")};
}

void FlightRecorder::ToggleFlightRecording(const core::SystemSnapshot* current) {
  if (replay_) {
    status_ = {N_(L"Close the replay before starting a recording.")};
  } else if (Mode() == FlightRecorderMode::kLive) {
    StartRecording(current);
  } else {
    SaveOutstandingTrace();
  }
}

void FlightRecorder::StartRecording(const core::SystemSnapshot* current) {
  if (!current) return SetStatus({N_(L"Waiting for the first telemetry sample.")});
  status_ = recording_.Start(BuildTraceHeader(*current), UtcNowText()).value_or(TraceMessage{});
  recording_.Append(*current);
}

bool FlightRecorder::SaveOutstandingTrace() {
  if (recording_.IsActive()) {
    unsaved_ = recording_.Finish();
    if (!unsaved_) status_ = {N_(L"The recording captured no samples.")};
  }
  if (!unsaved_) return true;

  const std::wstring folder = PrepareFolder();
  if (folder.empty()) {
    status_ = {N_(L"The recording folder could not be created.")};
    return false;
  }
  const std::wstring path = DefaultTraceFileName(folder, TraceFileStamp());
  if (std::optional<TraceMessage> problem = SaveTrace(*unsaved_, path)) {
    status_ = std::move(*problem);
    return false;
  }
  unsaved_.reset();
  status_ = {N_(L"Saved %1"), FileNameOf(path)};
  return true;
}

void FlightRecorder::DiscardUnsavedTrace() {
  unsaved_.reset();
  status_ = {};
}

void FlightRecorder::OpenReplay(const std::wstring& path) {
  if (Mode() != FlightRecorderMode::kLive) return;
  TraceParseResult loaded = LoadTrace(path);
  status_ = std::move(loaded.message);
  if (loaded.trace) replay_.emplace(std::move(*loaded.trace), path);
}

void FlightRecorder::CloseReplay() {
  replay_.reset();
  status_ = {};
}

std::wstring FlightRecorder::PrepareFolder() const {
  std::wstring folder = folder_();
  return CreateRecordingsFolder(folder) ? folder : std::wstring();
}

}  // namespace zorv::host
