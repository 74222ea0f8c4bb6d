// Hands the result of a read that is too slow for a sampling pass from a detached thread to a later pass. The thread
// shares ownership of the mailbox, so a read never holds up, and never touches, the owner that has gone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace zorv::providers {

// One read in flight at a time, and at most one finished result. Usable from any thread.
template <typename Result>
class BackgroundReadMailbox {
 public:
  bool TryBeginRead(std::int64_t stamp_ns) {
    const std::scoped_lock lock(mutex_);
    if (abandoned_ || read_in_flight_) return false;
    read_in_flight_ = true;
    request_stamp_ns_ = stamp_ns;
    return true;
  }

  // Replaces a result that nobody took.
  void StoreResult(Result result) {
    const std::scoped_lock lock(mutex_);
    read_in_flight_ = false;
    if (!abandoned_) result_ = std::move(result);
  }

  void AbandonRead() {
    const std::scoped_lock lock(mutex_);
    read_in_flight_ = false;
  }

  std::optional<Result> TakeResult() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(result_, std::nullopt);
  }

  bool IsReadInFlight() const {
    const std::scoped_lock lock(mutex_);
    return read_in_flight_;
  }

  // The time of the pass that began the current or last read; 0 before the first.
  std::int64_t RequestStamp() const {
    const std::scoped_lock lock(mutex_);
    return request_stamp_ns_;
  }

  // For the owner's destructor: nothing begins and nothing is stored from here on.
  void Close() {
    abandoned_ = true;
    const std::scoped_lock lock(mutex_);
    result_.reset();
  }

  // Set by Close. A long read watches it to end early.
  const std::atomic<bool>& Abandoned() const { return abandoned_; }

 private:
  mutable std::mutex mutex_;
  std::optional<Result> result_;
  std::atomic<bool> abandoned_ = false;
  std::int64_t request_stamp_ns_ = 0;
  bool read_in_flight_ = false;
};

template <typename Result>
using SharedMailbox = std::shared_ptr<BackgroundReadMailbox<Result>>;

template <typename Result>
SharedMailbox<Result> MakeMailbox() {
  return std::make_shared<BackgroundReadMailbox<Result>>();
}

// Runs `read`, which takes nothing and returns the result, on a detached thread; it must own all that it touches.
// A read that throws leaves no result. False when the mailbox is busy or closed, or no thread could be started.
template <typename Result, typename Read>
bool LaunchBackgroundRead(const SharedMailbox<Result>& mailbox, std::int64_t stamp_ns, Read read) {
  if (!mailbox->TryBeginRead(stamp_ns)) return false;
  try {
    std::thread([mailbox, read = std::move(read)]() mutable {
      try {
        mailbox->StoreResult(read());
      } catch (...) {
        mailbox->AbandonRead();
      }
    }).detach();
    return true;
  } catch (...) {
    mailbox->AbandonRead();
    return false;
  }
}

}  // namespace zorv::providers
