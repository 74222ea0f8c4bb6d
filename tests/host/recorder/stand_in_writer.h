// A video writer that only takes notes, and that a test can hold up or make fail.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "host/recorder/video/video_writer.h"

namespace zorv::tests {

// Read it once the session has ended, or under the mutex.
struct WriterLog {
  struct Frame {
    std::uint32_t firstPixel;
    std::int64_t timeNs;
  };

  bool opens = true, finalizes = true, held = false;
  bool makesFile = false;  // also when it fails to open, and then one byte a frame, as the system's writer does
  std::size_t failingFrame = SIZE_MAX;
  std::vector<Frame> frames;
  int finalizeCount = 0;
  std::mutex mutex;
  std::condition_variable changed;

  std::size_t FrameCount() {
    const std::scoped_lock lock(mutex);
    return frames.size();
  }
  void WaitForFrames(std::size_t count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return frames.size() >= count; });
  }
  void Release() {
    const std::scoped_lock lock(mutex);
    held = false;
    changed.notify_all();
  }
};

class StandInWriter final : public host::IVideoWriter {
 public:
  explicit StandInWriter(WriterLog& log) : log_(log) {}

  bool Open(const std::wstring& path, int, int, int) override {
    if (log_.makesFile) file_.open(std::filesystem::path(path), std::ios::binary);
    return log_.opens;
  }
  bool WriteFrame(std::span<const std::uint32_t> pixels, std::int64_t time_ns) override {
    std::unique_lock lock(log_.mutex);
    log_.frames.push_back({pixels.front(), time_ns});
    log_.changed.notify_all();
    log_.changed.wait(lock, [this] { return !log_.held; });
    if (log_.frames.size() - 1 == log_.failingFrame) return false;
    file_.put('\0');
    file_.flush();
    return true;
  }
  bool Finalize() override {
    file_.close();
    ++log_.finalizeCount;
    return log_.finalizes;
  }

 private:
  WriterLog& log_;
  std::ofstream file_;
};

}  // namespace zorv::tests
