#include "host/shell/snapshot_feed.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <condition_variable>
#include <mutex>

#include "host/shell/status_figures.h"
#include "host/shell/window_messages.h"
#include "tests/support/full_machine.h"
#include "tests/support/shell/outside_events.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

using tests::TestShell;

// The made-up machine, until it stops answering: then each pass waits until it answers again, or is told to stop.
class StallingSource final : public core::ISnapshotSource {
 public:
  std::shared_ptr<core::SystemSnapshot> Collect(const core::SampleRequest& request) override {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, request.stopToken, [this] { return answering_; });
    if (!answering_) return nullptr;
    return tests::MakeFullMachineSnapshot({.sequence = request.sequence});
  }
  void ResetSamplingState() override {}

  void Answer(bool answering) {
    {
      const std::scoped_lock lock(mutex_);
      answering_ = answering;
    }
    wake_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any wake_;
  bool answering_ = true;
};

class SnapshotFeedTest : public testing::Test {
 protected:
  static constexpr ULONGLONG kPatienceMs = 10'000;
  static constexpr DWORD kPollMs = 10;
  static constexpr ULONGLONG kOverdueMs = 2000;  // at the least, whatever the cadence

  explicit SnapshotFeedTest(core::UpdateSpeed speed = core::UpdateSpeed::kHigh) {
    settings_.Change([](AppSettings& settings, core::UpdateSpeed chosen) { settings.updateSpeed = chosen; }, speed);
    feed_.OnOverdue([this] { ++overdue_calls_; });
    ShowWindow(window_.Get(), SW_SHOWNA);
  }
  ~SnapshotFeedTest() override {
    messages_.Quit(0);
    TestShell::PumpUntil([] { return true; });  // or the next test's message loop would find the request to quit
  }

  std::uint64_t Sequence() const { return feed_.LatestSnapshot() ? feed_.LatestSnapshot()->sequence : 0; }

  // Takes the next snapshot's message from the queue without handling it, as a loop that ends might.
  bool LoseNextPost() const {
    const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
    MSG message;
    while (!PeekMessageW(&message, window_.Get(), WM_APP_SNAPSHOT_READY, WM_APP_SNAPSHOT_READY, PM_REMOVE)) {
      if (GetTickCount64() >= deadline) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_POSTMESSAGE);
    }
    return true;
  }

  bool StripSaysStale() const {
    for (const StatusFigure& figure : BuildStatusFigures(*feed_.LatestSnapshot(), feed_.IsOverdue())) {
      if (figure.text.ends_with(L" (stale)")) return true;
    }
    return false;
  }

  SettingsStore settings_{L""};
  platform::OwnedWindow window_{CreateWindowTranslated({.className = L"STATIC", .style = WS_POPUP})};
  MessageRouter messages_{window_.Get()};
  StallingSource source_;
  SnapshotFeed feed_{messages_, settings_, source_};
  int overdue_calls_ = 0;
};

TEST_F(SnapshotFeedTest, ASnapshotWhoseMessageNeverCameIsTakenAllTheSame) {
  feed_.Start();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return Sequence() > 0; }));
  const std::uint64_t shown = Sequence();
  ASSERT_TRUE(LoseNextPost());
  const ULONGLONG lost = GetTickCount64();
  source_.Answer(false);  // so that no later snapshot brings a message of its own

  ASSERT_TRUE(TestShell::PumpUntil([&] { return Sequence() > shown; }));
  EXPECT_LT(GetTickCount64() - lost, kOverdueMs + 1000);
  EXPECT_FALSE(feed_.IsOverdue());
}

TEST_F(SnapshotFeedTest, FiguresCarryTheStaleMarkWhileTheSourceStopsAnswering) {
  feed_.Start();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return Sequence() > 0; }));
  EXPECT_TRUE(messages_.IsTimerRunning(IDT_SNAPSHOT_OVERDUE));
  EXPECT_FALSE(StripSaysStale());

  source_.Answer(false);
  const ULONGLONG stalled = GetTickCount64();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return feed_.IsOverdue(); }));
  const ULONGLONG waited = GetTickCount64() - stalled;
  EXPECT_GT(waited, kOverdueMs - 500);  // less a period or two that passed before the stall
  EXPECT_LT(waited, kOverdueMs + 1000);
  EXPECT_EQ(overdue_calls_, 1);
  EXPECT_TRUE(StripSaysStale());
  EXPECT_FALSE(messages_.IsTimerRunning(IDT_SNAPSHOT_OVERDUE));  // said once; the next snapshot ends it

  const std::uint64_t shown = Sequence();
  source_.Answer(true);
  ASSERT_TRUE(TestShell::PumpUntil([&] { return Sequence() > shown; }));
  EXPECT_FALSE(feed_.IsOverdue());
  EXPECT_FALSE(StripSaysStale());
  EXPECT_EQ(overdue_calls_, 1);
}

TEST_F(SnapshotFeedTest, AHiddenWindowKeepsNoWatch) {
  feed_.Start();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return Sequence() > 0; }));
  ASSERT_TRUE(messages_.IsTimerRunning(IDT_SNAPSHOT_OVERDUE));
  ShowWindow(window_.Get(), SW_HIDE);
  EXPECT_FALSE(messages_.IsTimerRunning(IDT_SNAPSHOT_OVERDUE));
  const std::uint64_t shown = Sequence();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return Sequence() > shown; }));
  EXPECT_FALSE(messages_.IsTimerRunning(IDT_SNAPSHOT_OVERDUE));
  ShowWindow(window_.Get(), SW_SHOWNA);
  EXPECT_TRUE(messages_.IsTimerRunning(IDT_SNAPSHOT_OVERDUE));
}

// Going to another virtual desktop cloaks the window and coming back uncloaks it, which the window learns of from the
// system's events alone. Here its style stands in for the cloak, which the events then tell of.
TEST_F(SnapshotFeedTest, AWindowBackFromAnotherDesktopIsWatchedAgain) {
  feed_.Start();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return Sequence() > 0; }));
  ASSERT_TRUE(messages_.IsTimerRunning(IDT_SNAPSHOT_OVERDUE));
  tests::SetCloaked(window_.Get(), true);
  EXPECT_FALSE(messages_.IsTimerRunning(IDT_SNAPSHOT_OVERDUE));
  const std::uint64_t shown = Sequence();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return Sequence() > shown; }));
  EXPECT_FALSE(messages_.IsTimerRunning(IDT_SNAPSHOT_OVERDUE));

  tests::SetCloaked(window_.Get(), false);
  EXPECT_TRUE(messages_.IsTimerRunning(IDT_SNAPSHOT_OVERDUE));
  source_.Answer(false);
  EXPECT_TRUE(TestShell::PumpUntil([&] { return feed_.IsOverdue(); }));
}

class PausedSnapshotFeedTest : public SnapshotFeedTest {
 protected:
  PausedSnapshotFeedTest() : SnapshotFeedTest(core::UpdateSpeed::kPaused) {}
};

TEST_F(PausedSnapshotFeedTest, ASampleAskedForIsTakenEvenWhenItsMessageIsLost) {
  feed_.Start();  // one sample, and no cadence to bring another
  ASSERT_TRUE(LoseNextPost());
  EXPECT_TRUE(TestShell::PumpUntil([&] { return Sequence() > 0; }));
  EXPECT_FALSE(messages_.IsTimerRunning(IDT_SNAPSHOT_OVERDUE));  // standing still is not a stall
  EXPECT_FALSE(feed_.IsOverdue());
}

}  // namespace
}  // namespace zorv::host
