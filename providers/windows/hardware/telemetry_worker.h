// The long-lived background reader of a provider whose read may block. Its owner, on the sampling thread, hands it one
// job at a time and takes the result in a later pass. The thread is never joined, so a job must own all that it uses.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace zorv::providers::detail {

template <typename T>
class TelemetryWorker {
 public:
  using Job = std::function<T()>;
  using Run = std::optional<T>;  // empty when the job threw

  TelemetryWorker() = default;
  TelemetryWorker(const TelemetryWorker&) = delete;
  TelemetryWorker& operator=(const TelemetryWorker&) = delete;

  // Does not wait: a running job finishes on its own and is dropped.
  ~TelemetryWorker() {
    const std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->pending = nullptr;
    state_->completed.reset();
    state_->changed.notify_all();
  }

  // False while an earlier job runs or its result is untaken. Throws when the thread cannot be started.
  bool Submit(Job job) {
    const std::lock_guard lock(state_->mutex);
    if (state_->busy || state_->completed) return false;
    if (!state_->threadStarted) {
      std::thread(Serve, state_).detach();
      state_->threadStarted = true;
    }
    state_->pending = std::move(job);
    state_->busy = true;
    state_->changed.notify_all();
    return true;
  }

  // The finished run, if there is one by the end of `patience`.
  std::optional<Run> TakeCompleted(std::chrono::milliseconds patience = {}) {
    std::unique_lock lock(state_->mutex);
    if (patience.count() > 0) state_->changed.wait_for(lock, patience, [this] { return !state_->busy; });
    return std::exchange(state_->completed, std::nullopt);
  }

  // No job submitted so far will deliver a result.
  void Reset() {
    const std::lock_guard lock(state_->mutex);
    ++state_->generation;
    state_->completed.reset();
    if (std::exchange(state_->pending, nullptr)) state_->busy = false;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    Job pending;
    std::optional<Run> completed;
    std::uint64_t generation = 0;
    bool threadStarted = false;
    bool busy = false;  // a job waits or runs
    bool stopping = false;
  };

  static Run RunJob(Job job) {
    try {
      return job();
    } catch (...) {
      return std::nullopt;
    }
  }

  static void Serve(std::shared_ptr<State> state) {
    std::unique_lock lock(state->mutex);
    while (true) {
      state->changed.wait(lock, [&] { return state->stopping || state->pending; });
      if (state->stopping) return;
      Job job = std::exchange(state->pending, nullptr);
      const std::uint64_t generation = state->generation;

      lock.unlock();
      Run run = RunJob(std::move(job));
      lock.lock();

      state->busy = false;
      if (!state->stopping && state->generation == generation) state->completed.emplace(std::move(run));
      state->changed.notify_all();
    }
  }

  const std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace zorv::providers::detail
