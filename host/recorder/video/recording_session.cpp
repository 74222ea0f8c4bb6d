#include "host/recorder/video/recording_session.h"

#include <utility>

namespace zorv::host {

RecordingSession::RecordingSession(std::wstring path, std::unique_ptr<IVideoWriter> writer,
                                   std::function<void()> on_finished)
    : path_(std::move(path)), writer_(std::move(writer)), encoder_([this, on_finished = std::move(on_finished)] {
        const bool written = RunRecordingEncoder();
        Close();
        const bool finalized = writer_->Finalize();
        state_ = written && finalized ? State::kSucceeded : State::kFailed;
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

bool RecordingSession::RunRecordingEncoder() try {
  if (!writer_->Open(path_, kVideoWidth, kVideoHeight, kVideoFrameRate)) return false;
  while (std::optional<RecordingFrame> frame = WaitForFrame()) {
    if (!writer_->WriteFrame(frame->pixels, frame->timeNs)) return false;
    const std::scoped_lock lock(mutex_);
    if (spare_.size() < kMaxPendingFrames) spare_.push_back(std::move(*frame));
  }
  return true;
} catch (...) {
  return false;
}

std::optional<RecordingSession::RecordingFrame> RecordingSession::WaitForFrame() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return !pending_.empty() || !accepting_; });
  if (pending_.empty()) return std::nullopt;
  RecordingFrame frame = std::move(pending_.front());
  pending_.erase(pending_.begin());
  return frame;
}

}  // namespace zorv::host
