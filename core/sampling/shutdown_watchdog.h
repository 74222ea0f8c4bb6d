// Bounds an orderly shutdown: if it is still armed at its deadline, its own thread ends the process.
// Any thread may arm and disarm it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace zorv::core {

class ShutdownWatchdog {
 public:
  // Ends the process. Should it return, the process is aborted.
  using HardExit = void (*)(std::uint32_t exit_code);
  using Deadline = std::chrono::steady_clock::time_point;

  // Throws std::invalid_argument without a function.
  ShutdownWatchdog(HardExit hard_exit, std::uint32_t exit_code);
  // Ends the process at once if still armed: the shutdown was left midway.
  ~ShutdownWatchdog();

  // Of several deadlines, the earliest holds.
  void Arm(Deadline deadline);
  // For good: a later Arm does nothing.
  void Disarm();

 private:
  void WatchLoop(const std::stop_token& stop);
  [[noreturn]] void Fire() const;

  const HardExit hard_exit_;
  const std::uint32_t exit_code_;

  std::mutex mutex_;
  std::condition_variable_any wakeup_;
  std::optional<Deadline> deadline_;  // present while armed
  bool cancelled_ = false;

  std::jthread thread_;  // last, so that it is joined before the rest goes
};

}  // namespace zorv::core
