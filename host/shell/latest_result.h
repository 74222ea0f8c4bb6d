// How a worker's result reaches the user-interface thread: it waits in a slot, and a message says so. No pointer
// travels through the message queue, so nothing leaks or dangles when a post fails or the window is gone.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

namespace zorv::host {

// One value; a newer one replaces one that was not taken. Usable from any thread.
// A post that the queue accepted can still go astray: a modal loop may take it and end without dispatching it. So a
// value put while the last post has waited longer than any queue should take posts again, or every later value would
// only replace the one before, unseen.
template <typename T>
class Handoff {
 public:
  using Clock = ULONGLONG(WINAPI*)();
  static constexpr ULONGLONG kRepostAfterMs = 1000;

  Handoff(HWND window, UINT message, Clock clock = GetTickCount64)
      : window_(window), message_(message), clock_(clock) {}

  void Put(T value) {
    std::optional<T> outdated;  // destroyed outside the lock
    const std::scoped_lock lock(mutex_);
    outdated = std::exchange(value_, std::move(value));
    const ULONGLONG now = clock_();
    if (posted_ && now - posted_at_ < kRepostAfterMs) return;
    posted_ = PostMessageW(window_, message_, 0, 0) != FALSE;
    posted_at_ = now;
  }

  std::optional<T> Take() {
    const std::scoped_lock lock(mutex_);
    posted_ = false;
    return std::exchange(value_, std::nullopt);
  }

 private:
  const HWND window_;
  const UINT message_;
  const Clock clock_;
  mutable std::mutex mutex_;
  std::optional<T> value_;
  bool posted_ = false;
  ULONGLONG posted_at_ = 0;
};

// A worker that answers only the newest question. Asking never waits: a job that still runs is told to stop, its
// answer is dropped, and the new one starts when it returns. Its methods are for the user-interface thread.
// Queue asks more patiently: a job that runs finishes and is answered, and the newest question queued meanwhile
// comes next, so that asking again and again cannot keep every answer from arriving.
template <typename T>
class LatestResult {
 public:
  // A job that throws answers with a default T, which should therefore mean failure.
  using Job = std::function<T(std::stop_token)>;

  LatestResult(HWND window, UINT message) : answers_(window, message) {}
  ~LatestResult() { Cancel(); }

  void Request(Job job) {
    Cancel();
    Ask(std::move(job));
  }

  void Queue(Job job) {
    ++generation_;
    Ask(std::move(job));
  }

  void Cancel() {
    accepted_from_ = ++generation_;
    awaited_ = false;
    std::exchange(job_stop_, {}).request_stop();
    const std::scoped_lock lock(mutex_);
    next_.reset();
  }

  // The answer to the newest request, once, or to an older one that was queued and is newer than the last taken.
  std::optional<T> Take() {
    std::optional<Answer> answer = answers_.Take();
    if (!answer || answer->generation < accepted_from_ || answer->generation <= taken_) return std::nullopt;
    taken_ = answer->generation;
    awaited_ = taken_ != generation_;
    return std::move(answer->value);
  }

  bool IsAwaited() const { return awaited_; }

 private:
  struct Question {
    std::uint64_t generation;
    Job job;
    std::stop_token stop;
  };
  struct Answer {
    std::uint64_t generation;
    T value;
  };

  void Ask(Job job) {
    awaited_ = true;
    {
      const std::scoped_lock lock(mutex_);
      next_ = Question{generation_, std::move(job), job_stop_.get_token()};
    }
    wake_.notify_one();
    if (!worker_.joinable()) worker_ = std::jthread([this](const std::stop_token& stop) { Work(stop); });
  }

  std::optional<Question> WaitForQuestion(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, stop, [this] { return next_.has_value(); });
    return std::exchange(next_, std::nullopt);
  }

  void Work(const std::stop_token& stop) {
    while (const std::optional<Question> question = WaitForQuestion(stop)) {
      try {
        answers_.Put({question->generation, question->job(question->stop)});
      } catch (...) {
        answers_.Put({question->generation, T{}});
      }
    }
  }

  std::uint64_t generation_ = 0;
  std::uint64_t accepted_from_ = 0;  // answers to older questions are dropped
  std::uint64_t taken_ = 0;
  bool awaited_ = false;
  std::stop_source job_stop_;
  Handoff<Answer> answers_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<Question> next_;
  std::jthread worker_;  // last, so that it is joined before the rest goes
};

}  // namespace zorv::host
