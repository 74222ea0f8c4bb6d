// One recording: a short queue of frames, and the thread that writes them. The methods are for the thread that paints
// the frames, which never waits for the encoder: when that falls behind, frames are dropped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "host/recorder/video/video_writer.h"

namespace zorv::host {

class RecordingSession {
 public:
  static constexpr std::size_t kMaxPendingFrames = 3;

  // `on_finished` runs on the encoder thread as it ends. Throws std::system_error when that thread cannot be started.
  RecordingSession(std::wstring path, std::unique_ptr<IVideoWriter> writer, std::function<void()> on_finished);
  // Waits for the frames that are queued, and for the file to be finished.
  ~RecordingSession() { Close(); }

  // Copies the pixels. False when the frame is dropped.
  bool QueueFrame(std::span<const std::uint32_t> pixels, std::int64_t time_ns);
  // No more frames; those that are queued are still written.
  void Close();

  const std::wstring& Path() const { return path_; }
  std::optional<std::int64_t> FirstFrameTime() const { return first_frame_time_; }
  // The encoder also ends by itself, when it fails.
  bool IsFinished() const { return state_ != State::kEncoding; }
  bool Succeeded() const { return state_ == State::kSucceeded; }
  // False once it has ended without a frame in its file, which it then removes.
  bool KeepsAFile() const { return state_ != State::kNoVideo; }

 private:
  // kFailed keeps the frames that reached the file.
  enum class State { kEncoding, kSucceeded, kFailed, kNoVideo };

  struct RecordingFrame {
    std::vector<std::uint32_t> pixels;
    std::int64_t timeNs = 0;
  };

  bool RunRecordingEncoder();
  std::optional<RecordingFrame> WaitForFrame();
  State Conclude(bool finished) const;

  const std::wstring path_;
  const std::unique_ptr<IVideoWriter> writer_;
  std::optional<std::int64_t> first_frame_time_;
  std::atomic<State> state_ = State::kEncoding;
  std::uint64_t frames_written_ = 0;  // by the encoder thread

  std::mutex mutex_;  // for the three below
  bool accepting_ = true;
  std::vector<RecordingFrame> pending_;  // oldest first
  std::vector<RecordingFrame> spare_;    // written, and kept for their buffers
  std::condition_variable wake_;
  std::jthread encoder_;  // last, so that it is joined before the rest goes
};

}  // namespace zorv::host
