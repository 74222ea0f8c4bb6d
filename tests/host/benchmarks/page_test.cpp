/*
 * Drives the Benchmarks page through window messages in a test shell, with a callable in place of
 * the real engines. A click sent to the canvas starts a run, the callable works on another thread,
 * and its records and its end come back as posted messages. A test therefore clicks, pumps
 * messages until the runner is idle, and then reads the runner's state and the history list. The
 * callable, body_, can be replaced between runs to make a step fail, hang or wait for a stop.
 */
#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "host/benchmarks/page/benchmarks_page.h"
#include "host/render/rect.h"
#include "host/shell/command_ids.h"
#include "host/shell/control_ids.h"
#include "host/shell/window_messages.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

using namespace std::chrono_literals;

// As fast as the reference machine, in raw units.
void ReportReference(const BenchmarkTask& task, const BenchmarkReporter& report, const std::stop_token&) {
  // The reference holds two values for each kind in a row, so kind 1 uses entries 2 and 3. Disk
  // values are a million times larger in raw units.
  const auto first = static_cast<std::size_t>(task.kind) * 2;
  const double raw = task.kind == BenchmarkKind::kDisk ? 1e6 : 1;
  report(BenchmarkSuccess(kBenchmarkScoreReference.at(first) * raw, kBenchmarkScoreReference.at(first + 1) * raw));
}

class BenchmarksPageTest : public testing::Test {
 protected:
  void SetUp() override { shell_.Show(PageIndex::kBenchmarks); }
  // Closes the window while page_ and the other members still exist.
  void TearDown() override { shell_.Close(); }

  void Select(BenchmarkKind kind) { shell_.messages.RunCommand(IDM_BENCHMARK_FIRST + static_cast<int>(kind)); }
  void ClickStart() {
    // The layout is worked out anew for each click, because the kind shown and the height of the
    // canvas change during a test.
    const POINT point = Center(LayOutBenchmark(State().kind, shell_.canvas.Bounds(), shell_.canvas.Dpi()).startButton);
    // SendMessageW returns after the window has handled the message, so a test can read the new
    // state right after the click.
    for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP})
      SendMessageW(shell_.canvas.Window(), message, 0, MAKELPARAM(point.x, point.y));
  }
  bool WaitUntilIdle() {
    return tests::TestShell::PumpUntil([&] { return page_.Runner().Activity() == BenchmarkActivity::kIdle; });
  }
  const BenchmarkState& State() const { return page_.Runner().State(); }
  int HistoryRows() const { return ListView_GetItemCount(GetDlgItem(shell_.messages.Window(), IDC_BENCHMARK_HISTORY)); }

  // Declared before page_, which calls it, so it is destroyed after the page. Replace it only
  // while no run is using it.
  BenchmarkBody body_ = ReportReference;
  // Atomic because the test sets it while the benchmark's thread polls it.
  std::atomic<bool> released_ = false;
  tests::TestShell shell_;
  BenchmarksPage page_{
      shell_.messages, shell_.poll,     shell_.settings, shell_.pages,
      shell_.menus,    shell_.sideList, shell_.canvas,   [this](const auto&... arguments) { body_(arguments...); }};
};

TEST_F(BenchmarksPageTest, RunningAllGivesTheScoreAndAFailedStepTakesItAway) {
  Select(BenchmarkKind::kScore);
  ClickStart();
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(State().kind, BenchmarkKind::kScore);
  EXPECT_EQ(State().status, L"Complete");
  EXPECT_EQ(page_.Runner().RunAllResults(), kBenchmarkScoreReference);

  // The exception must end up as a failed step with a general message; its own text, "lost", is
  // not shown.
  body_ = [](const BenchmarkTask& task, const auto& report, const auto& stop) {
    if (task.kind == BenchmarkKind::kGpu) throw std::runtime_error("lost");
    ReportReference(task, report, stop);
  };
  ClickStart();
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(State().kind, BenchmarkKind::kScore);
  EXPECT_EQ(State().status, L"GPU test failed: The benchmark stopped unexpectedly.");
  EXPECT_FALSE(page_.Runner().RunAllResults());
  Select(BenchmarkKind::kCpu);
  // The CPU step finished in both runs, whereas the GPU step finished in the first alone. Results
  // from before a failure stay in the history.
  EXPECT_EQ(HistoryRows(), 2);
  Select(BenchmarkKind::kGpu);
  EXPECT_EQ(HistoryRows(), 1);
}

TEST_F(BenchmarksPageTest, ACancelledRunCountsForNothingEvenIfItReportsSuccess) {
  body_ = [this](const auto& task, const BenchmarkReporter& report, const auto& stop) {
    // Progress beyond the end is held at 1, which the test waits for as a sign that the run is
    // under way.
    report({.valueA = 500, .progress = 1.7});
    while (!released_) std::this_thread::sleep_for(1ms);
    ReportReference(task, report, stop);
  };
  ClickStart();
  EXPECT_TRUE(tests::TestShell::PumpUntil([&] { return State().progressFraction == 1; }));
  EXPECT_EQ(State().status, L"Testing all CPU cores…");
  // The same button now cancels. The body ignores its stop token, so the run stays in cancellation
  // until released_ is set, and a further click changes just the status.
  ClickStart();
  EXPECT_EQ(State().status, L"Cancelling…");
  ClickStart();
  EXPECT_EQ(State().status, L"Finishing cancellation…");
  released_ = true;
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(State().status, L"Ready");
  // Neither the 500 reported on the way nor the success after the cancellation may remain on the
  // gauge.
  EXPECT_EQ(State().gauges[0].Value(), 0);
  EXPECT_EQ(HistoryRows(), 0);

  Select(BenchmarkKind::kScore);
  // No messages are pumped between the clicks or after them, so a run of all the tests must be
  // cancelled and idle at once.
  ClickStart();
  ClickStart();
  EXPECT_EQ(State().status, L"Cancelled");
  EXPECT_EQ(page_.Runner().Activity(), BenchmarkActivity::kIdle);
}

TEST_F(BenchmarksPageTest, TheHistoryShowsOnlyForAKindWithRuns) {
  const HWND list = GetDlgItem(shell_.messages.Window(), IDC_BENCHMARK_HISTORY);
  // Measured before there is any run, as the list takes its room from the canvas and must give it
  // back.
  const int canvas_height = Height(shell_.canvas.Bounds());
  EXPECT_FALSE(IsWindowVisible(list));
  ClickStart();
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_LT(Height(shell_.canvas.Bounds()), canvas_height);

  Select(BenchmarkKind::kGpu);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(Height(shell_.canvas.Bounds()), canvas_height);
}

TEST(BenchmarkLayout, TheFolderButtonStandsLevelWithStart) {
  // 144 dpi is one and a half times the standard 96, so the height of 45 stands for 30 and the gap
  // of 12 for 8.
  const BenchmarkLayout layout = LayOutBenchmark(BenchmarkKind::kDisk, {0, 0, 900, 600}, 144);
  EXPECT_EQ(layout.folderButton.top, layout.startButton.top);
  EXPECT_EQ(Height(layout.folderButton), 45);
  EXPECT_EQ(layout.startButton.left - layout.folderButton.right, 12);
}

TEST_F(BenchmarksPageTest, ClosingTheWindowStopsARunBeforeThePageGoes) {
  // Shared with the body, so the flag stays valid even if the benchmark's thread outlasts this
  // function.
  const auto stopped = std::make_shared<std::atomic<bool>>(false);
  body_ = [stopped](const auto&, const auto&, const std::stop_token& stop) {
    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    *stopped = true;
  };
  ClickStart();
  shell_.Close();
  EXPECT_TRUE(tests::TestShell::PumpUntil([&] { return stopped->load(); }));
}

TEST_F(BenchmarksPageTest, ARunEndsEvenWhenItsMessagesAreLostAndThenNothingTicks) {
  ClickStart();
  MSG lost;
  // Each call waits for one kind of message and takes it off the queue without dispatching it, so
  // the page never sees it. The page must then find out in another way that the run is over.
  for (const UINT message : {WM_APP_BENCHMARK_PROGRESS, WM_APP_BENCHMARK_FINISHED})
    GetMessageW(&lost, nullptr, message, message);
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(State().status, L"Test complete");
  EXPECT_EQ(HistoryRows(), 1);
  EXPECT_TRUE(tests::TestShell::PumpUntil([&] {
    return !shell_.messages.IsTimerRunning(IDT_PAGE_ANIMATION) && !shell_.messages.IsTimerRunning(IDT_BACKGROUND_POLL);
  }));
}

TEST_F(BenchmarksPageTest, ANoteIsEditedInPlaceAndSurvivesANewResult) {
  ClickStart();
  ASSERT_TRUE(WaitUntilIdle());
  const HWND window = shell_.messages.Window();
  SendMessageW(window, WM_APP_EDIT_HISTORY_NOTE, 0, 0);
  ASSERT_TRUE(SetDlgItemTextW(window, IDC_HISTORY_NOTE, L"on battery"));
  // Starts a run while the note is still being edited. The result must close the edit box and save
  // its text first.
  ClickStart();
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(GetDlgItem(window, IDC_HISTORY_NOTE), nullptr);
  wchar_t note[32] = {};
  // The new run has taken row 0, so the run with the note is now in row 1.
  ListView_GetItemText(GetDlgItem(window, IDC_BENCHMARK_HISTORY), 1, static_cast<int>(HistoryColumn::kNotes), note, 32);
  EXPECT_STREQ(note, L"on battery");

  // Ctrl with the date column's number turns the order over, as a click on its title does.
  const HWND list = GetDlgItem(window, IDC_BENCHMARK_HISTORY);
  BYTE keys[256] = {};
  // The high bit marks a key as held down in this thread's keyboard state. It is cleared again
  // below so that later tests don't run with Ctrl down.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  SendMessageW(list, WM_KEYDOWN, '1', 1);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  ListView_GetItemText(list, 0, static_cast<int>(HistoryColumn::kNotes), note, 32);
  EXPECT_STREQ(note, L"on battery");
}

}  // namespace
}  // namespace zorv::host
