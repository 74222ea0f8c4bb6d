#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zorv::platform {
namespace {

// Every worker relies on this. It hangs within a few hundred rounds without the semaphore that the build selects.
TEST(StopToken, AlwaysEndsAWait) {
  for (int round = 0; round < 600; ++round) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::atomic<bool> waiting = false;
    std::jthread worker([&](const std::stop_token& stop) {
      std::unique_lock lock(mutex);
      never.wait(lock, stop, [&] {
        waiting = true;
        return false;
      });
    });
    while (!waiting) std::this_thread::yield();
    // Moves the request across the moment at which the worker falls asleep.
    for (volatile int spin = 0; spin < round % 200 * 100;) spin = spin + 1;
  }
}

}  // namespace
}  // namespace zorv::platform
