/*
 * A single thread waits for a deadline to exist and then for it to pass, and calls Fire if it
 * still stands. Arm and Disarm steer that thread through deadline_, under mutex_, and a stop
 * request ends either wait.
 */
#include "core/sampling/shutdown_watchdog.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace zorv::core {

ShutdownWatchdog::ShutdownWatchdog(HardExit hard_exit, std::uint32_t exit_code)
    : hard_exit_(hard_exit), exit_code_(exit_code) {
  if (!hard_exit) throw std::invalid_argument("ShutdownWatchdog requires a hard-exit callback");
  thread_ = std::jthread([this](const std::stop_token& stop) { WatchLoop(stop); });
}

ShutdownWatchdog::~ShutdownWatchdog() {
  std::unique_lock lock(mutex_);
  const bool armed = deadline_.has_value();
  lock.unlock();
  if (armed) Fire();
}

void ShutdownWatchdog::Arm(Deadline deadline) {
  {
    const std::scoped_lock lock(mutex_);
    if (cancelled_) return;
    // With none set, value_or yields the new deadline itself, so the minimum is just that.
    deadline_ = std::min(deadline, deadline_.value_or(deadline));
  }
  wakeup_.notify_all();
}

void ShutdownWatchdog::Disarm() {
  {
    const std::scoped_lock lock(mutex_);
    deadline_.reset();
    cancelled_ = true;
  }
  thread_.request_stop();
}

void ShutdownWatchdog::WatchLoop(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (wakeup_.wait(lock, stop, [this] { return deadline_.has_value(); })) {
    const Deadline watched = *deadline_;
    // True means that the deadline was moved or cleared, so the loop starts over. False can also
    // come from a stop, which is why stop is tested before firing.
    const bool changed = wakeup_.wait_until(lock, stop, watched, [&] { return deadline_ != watched; });
    if (stop.stop_requested()) return;
    if (!changed) {
      lock.unlock();
      Fire();
    }
  }
}

void ShutdownWatchdog::Fire() const {
  hard_exit_(exit_code_);
  std::abort();
}

}  // namespace zorv::core
