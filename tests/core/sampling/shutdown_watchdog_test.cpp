/*
 * Checks that the watchdog ends a process whose shutdown hangs and stays out of the way of one
 * that disarms it. The death tests recognise its work by the exit code of their child process.
 */
#include "core/sampling/shutdown_watchdog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace zorv::core {
namespace {

using namespace std::chrono_literals;

constexpr int kExitCode = 124;

// _Exit runs no destructors or atexit handlers, so nothing there can hold up the ending.
void Exit(std::uint32_t code) { std::_Exit(static_cast<int>(code)); }
auto In(std::chrono::milliseconds delay) { return std::chrono::steady_clock::now() + delay; }

// The pause lets the watchdog settle on the first deadline before the second arrives. Disarm is
// reached only if it has not fired within 20 seconds, and then the exit code is missing.
void HangAfterArming(std::chrono::milliseconds first, std::chrono::milliseconds second) {
  ShutdownWatchdog watchdog(Exit, kExitCode);
  watchdog.Arm(In(first));
  std::this_thread::sleep_for(20ms);
  watchdog.Arm(In(second));
  std::this_thread::sleep_for(20s);
  watchdog.Disarm();
}

TEST(ShutdownWatchdogDeathTest, EndsAHungShutdownAtTheEarliestDeadline) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(HangAfterArming(100ms, 1h), testing::ExitedWithCode(kExitCode), "");
  EXPECT_EXIT(HangAfterArming(1h, -1s), testing::ExitedWithCode(kExitCode), "");
}

TEST(ShutdownWatchdogDeathTest, EndsTheProcessWhenDestroyedWhileArmed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The temporary is destroyed at the end of the statement, still armed and an hour early.
  EXPECT_EXIT(ShutdownWatchdog(Exit, kExitCode).Arm(In(1h)), testing::ExitedWithCode(kExitCode), "");
}

// Were it to fire, the test program would end with the watchdog's code.
TEST(ShutdownWatchdog, StaysQuietUnlessArmedAndForGoodOnceDisarmed) {
  const ShutdownWatchdog idle(Exit, kExitCode);
  ShutdownWatchdog watchdog(Exit, kExitCode);
  watchdog.Arm(In(1h));
  std::this_thread::sleep_for(20ms);
  watchdog.Disarm();
  // This deadline has already passed, but arming after Disarm has no effect.
  watchdog.Arm(In(-1s));
  std::this_thread::sleep_for(20ms);
}

TEST(ShutdownWatchdog, NeedsAWayOut) { EXPECT_THROW(ShutdownWatchdog(nullptr, kExitCode), std::invalid_argument); }

}  // namespace
}  // namespace zorv::core
