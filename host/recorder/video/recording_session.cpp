/*
 * Hands painted frames to one encoder thread and settles how the recording ended. QueueFrame adds
 * to pending_, the thread takes the oldest frame and writes it, and the buffer goes back through
 * spare_ for reuse. Once the queue is closed and drained, or the writer fails, the thread
 * finalizes the file, sets state_ and then calls on_finished.
 */
#include "host/recorder/video/recording_session.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace zorv::host {

RecordingSession::RecordingSession(std::wstring path, std::unique_ptr<IVideoWriter> writer,
                                   std::function<void()> on_finished)
    : path_(std::move(path)), writer_(std::move(writer)), encoder_([this, on_finished = std::move(on_finished)] {
        const bool written = RunRecordingEncoder();
        // After a failed write this stops QueueFrame from filling a queue that is no longer
        // emptied.
        Close();
        const bool finalized = writer_->Finalize();
        // Stored before the callback, so that whoever it notifies already finds IsFinished true.
        state_ = Conclude(written && finalized);
        on_finished();
      }) {}

bool RecordingSession::QueueFrame(std::span<const std::uint32_t> pixels, std::int64_t time_ns) {
  RecordingFrame frame;
  std::unique_lock lock(mutex_);
  if (!accepting_ || pending_.size() == kMaxPendingFrames) return false;
  if (!spare_.empty()) {
    frame = std::move(spare_.back());
    spare_.pop_back();
  }
  // The copy, 1280 * 720 * 4 = 3,686,400 bytes for a full frame, is made without the lock so that
  // the encoder is not held up. Only this thread adds frames, so the limit tested above still
  // holds afterwards.
  lock.unlock();

  frame.pixels.assign(pixels.begin(), pixels.end());
  frame.timeNs = time_ns;
  if (!first_frame_time_) first_frame_time_ = time_ns;

  lock.lock();
  pending_.push_back(std::move(frame));
  lock.unlock();
  wake_.notify_one();
  return true;
}

void RecordingSession::Close() {
  {
    const std::scoped_lock lock(mutex_);
    accepting_ = false;
  }
  wake_.notify_one();
}

// An exception that left the thread function would terminate the program; here it counts as a
// failed write.
bool RecordingSession::RunRecordingEncoder() try {
  if (!writer_->Open(path_, kVideoWidth, kVideoHeight, kVideoFrameRate)) return false;
  while (std::optional<RecordingFrame> frame = WaitForFrame()) {
    if (!writer_->WriteFrame(frame->pixels, frame->timeNs)) return false;
    ++frames_written_;
    // Released at the end of each pass, before WaitForFrame locks the same mutex again.
    const std::scoped_lock lock(mutex_);
    if (spare_.size() < kMaxPendingFrames) spare_.push_back(std::move(*frame));
  }
  return true;
} catch (...) {
  return false;
}

// A writer that failed to open, or that no frame reached, may still have made an empty file: that is no video, and
// the user is told so, so it goes.
RecordingSession::State RecordingSession::Conclude(bool finished) const {
  if (finished && frames_written_ > 0) return State::kSucceeded;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  if (frames_written_ > 0 && !error && size > 0) return State::kFailed;
  std::filesystem::remove(path_, error);
  return State::kNoVideo;
}

std::optional<RecordingSession::RecordingFrame> RecordingSession::WaitForFrame() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return !pending_.empty() || !accepting_; });
  if (pending_.empty()) return std::nullopt;
  RecordingFrame frame = std::move(pending_.front());
  // Shifts at most two frames, and moves their vectors rather than their pixels.
  pending_.erase(pending_.begin());
  return frame;
}

}  // namespace zorv::host
