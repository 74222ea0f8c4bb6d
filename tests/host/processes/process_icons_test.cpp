/*
 * Drives the icon cache through a test shell, with its icon source, clock or thread starter
 * replaced by lambdas. A first lookup gives the generic icon, and a fetched one shows up in a
 * later lookup once messages have been pumped. Each test closes the shell after its final lookup.
 */
#include "host/actions/process_icons.h"

#include <gtest/gtest.h>

#include <atomic>
#include <system_error>

#include "tests/support/shell/test_shell.h"

namespace zorv::tests {
namespace {

using namespace host;

TEST(ProcessIcons, AFailureIsRetriedAfterAMinuteAndLetterCaseMakesNoDifference) {
  TestShell shell;
  std::atomic<int> requests = 0;
  std::int64_t now_ns = 0;
  bool failure_taken = false;
  const auto fail_once = [&](const std::wstring&) {
    // The first request fails with a null icon and later ones succeed. CopyIcon makes a handle
    // that OwnedIcon may destroy, unlike the shared one from LoadIconW.
    return platform::OwnedIcon(++requests == 1 ? nullptr : CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
  };
  // A reading of the clock marks the moment when the failure is recorded, here at 0 ns.
  ProcessIcons icons(shell.messages, shell.snapshots, shell.pages, fail_once, [&] {
    failure_taken = true;
    return now_ns;
  });
  const auto icon_of = [&](const char* path) {
    return icons.ProcessIconFor({.imagePath = path, .imagePathStatus = core::ReadingStatus::kValue});
  };

  const HICON generic = icon_of("C:\\a.exe");
  EXPECT_TRUE(shell.PumpUntil([&] { return failure_taken; }));
  const ULONGLONG long_enough = GetTickCount64() + 200;
  // Polls for 200 ms while the clock stands still, so a retry made too early would raise the count
  // above 1.
  shell.PumpUntil([&] { return icon_of("C:\\a.exe") != generic || GetTickCount64() > long_enough; });
  EXPECT_EQ(requests, 1);

  // The failure was recorded at 0, so a clock at exactly the interval must already allow the
  // retry.
  now_ns = ProcessIcons::kRetryAfterNs;
  EXPECT_TRUE(shell.PumpUntil([&] { return icon_of("C:\\a.exe") != generic; }));
  EXPECT_EQ(icon_of("c:\\A.EXE"), icon_of("C:\\a.exe"));
  EXPECT_EQ(requests, 2);
  shell.Close();
}

TEST(ProcessIcons, WithoutAThreadForThemTheRowsKeepTheGenericIcon) {
  TestShell shell;
  int starts = 0;
  const auto no_thread = [&](std::function<void()>) -> std::thread {
    ++starts;
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  ProcessIcons icons(shell.messages, shell.snapshots, shell.pages, ShellProcessIconSource, core::SteadyNowNs,
                     no_thread);
  HICON shown[2] = {};
  for (HICON& icon : shown) {
    EXPECT_NO_THROW(
        icon = icons.ProcessIconFor({.imagePath = "C:\\a.exe", .imagePathStatus = core::ReadingStatus::kValue}));
  }
  EXPECT_EQ(shown[0], icons.ProcessIconFor({}));
  EXPECT_EQ(shown[1], shown[0]);
  // The failed start is not attempted again by the later lookups.
  EXPECT_EQ(starts, 1);
  shell.Close();
}

}  // namespace
}  // namespace zorv::tests
