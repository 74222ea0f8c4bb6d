/*
 * Checks how answers travel from a worker thread to a window's thread: a slot holds the newest
 * value and a posted WM_APP says that there is something to take. Handoff is tested alone first,
 * with a fake clock for its repost delay. LatestResult is then tested with jobs that block on
 * promises, which fixes the order of events without sleeping.
 */
#include "host/shell/latest_result.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "host/render/window.h"
#include "platform/owned.h"

namespace zorv::host {
namespace {

class LatestResultTest : public testing::Test {
 protected:
  void AwaitMessage() const {
    MSG message;
    GetMessageW(&message, window_.Get(), WM_APP, WM_APP);
  }

  // Answers 1 once released, and notes whether it was told to stop meanwhile.
  struct BlockedJob {
    // The job captures this, so a BlockedJob must outlive the worker that runs it; its promises
    // can be fulfilled once, so it is started once.
    LatestResult<int>::Job Start() {
      return [this](const std::stop_token& stop) {
        started.set_value();
        release.get_future().wait();
        sawStop = stop.stop_requested();
        return 1;
      };
    }

    std::promise<void> started, release;
    bool sawStop = false;
  };

  // A message may arrive with nothing to take, so this goes back to waiting until a value is
  // there.
  int NextAnswer(LatestResult<int>& worker) const {
    std::optional<int> answer;
    while (!answer) {
      AwaitMessage();
      answer = worker.Take();
    }
    return *answer;
  }

  platform::OwnedWindow window_{CreateWindowTranslated({.className = L"STATIC", .style = 0, .parent = HWND_MESSAGE})};
};

TEST_F(LatestResultTest, HandoffKeepsTheNewestAndPostsOnce) {
  Handoff<int> slot(window_.Get(), WM_APP);
  slot.Put(1);
  slot.Put(2);
  AwaitMessage();
  MSG second;
  EXPECT_FALSE(PeekMessageW(&second, window_.Get(), WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(slot.Take(), 2);
  EXPECT_EQ(slot.Take(), std::nullopt);
}

ULONGLONG fake_now_ms = 0;
ULONGLONG WINAPI FakeTicks() { return fake_now_ms; }

TEST_F(LatestResultTest, AValueWhosePostWentAstrayIsAnnouncedAgainWithTheNextOne) {
  Handoff<int> slot(window_.Get(), WM_APP, FakeTicks);
  fake_now_ms = 5000;
  slot.Put(1);
  MSG message;  // taken from the queue by a loop that then ends, and never handled
  ASSERT_TRUE(PeekMessageW(&message, window_.Get(), WM_APP, WM_APP, PM_REMOVE));

  // The delay counts from the last post, not from the last Put: one millisecond short of it 2
  // replaces 1 silently, and one millisecond later 3 posts again.
  fake_now_ms += Handoff<int>::kRepostAfterMs - 1;
  slot.Put(2);  // the first post may still be on its way
  EXPECT_FALSE(PeekMessageW(&message, window_.Get(), WM_APP, WM_APP, PM_NOREMOVE));
  fake_now_ms += 1;
  slot.Put(3);
  EXPECT_TRUE(PeekMessageW(&message, window_.Get(), WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(slot.Take(), 3);

  slot.Put(4);  // and once taken, the next value posts at once again
  EXPECT_TRUE(PeekMessageW(&message, window_.Get(), WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(slot.Take(), 4);
}

TEST_F(LatestResultTest, ANewQuestionNeverWaitsForABlockedOneAndOutdatesItsAnswer) {
  BlockedJob blocked;
  LatestResult<int> worker(window_.Get(), WM_APP);
  worker.Request(blocked.Start());
  // The job must be running before the next request, or it could be replaced without ever having
  // started.
  blocked.started.get_future().wait();
  worker.Request([](const std::stop_token&) { return 2; });
  worker.Request([](const std::stop_token&) { return 3; });
  // Released after the newer requests, so that the job finds its stop already requested when it
  // looks.
  blocked.release.set_value();

  EXPECT_EQ(NextAnswer(worker), 3);
  EXPECT_TRUE(blocked.sawStop);
  EXPECT_FALSE(worker.IsAwaited());
}

TEST_F(LatestResultTest, AQueuedQuestionLetsTheRunningOneFinishAndComesNext) {
  BlockedJob blocked;
  LatestResult<int> worker(window_.Get(), WM_APP);
  worker.Queue(blocked.Start());
  blocked.started.get_future().wait();
  bool second_ran = false;
  // Still waiting behind the blocked job when the third is queued, this one is replaced and never
  // runs.
  worker.Queue([&](const std::stop_token&) {
    second_ran = true;
    return 2;
  });
  std::promise<void> first_taken;
  worker.Queue([&](const std::stop_token&) {
    // Without this wait, 3 could overwrite 1 in the slot before the test had taken it.
    first_taken.get_future().wait();
    return 3;
  });
  blocked.release.set_value();

  EXPECT_EQ(NextAnswer(worker), 1);
  EXPECT_TRUE(worker.IsAwaited());
  first_taken.set_value();
  EXPECT_EQ(NextAnswer(worker), 3);
  EXPECT_FALSE(worker.IsAwaited());
  EXPECT_FALSE(blocked.sawStop);
  EXPECT_FALSE(second_ran);
}

TEST_F(LatestResultTest, AJobThatThrowsStillAnswers) {
  LatestResult<int> worker(window_.Get(), WM_APP);
  worker.Request([](const std::stop_token&) -> int { throw std::runtime_error("broken"); });
  AwaitMessage();
  // The exception becomes a value-initialised answer, so whoever waits for the message is not left
  // waiting.
  EXPECT_EQ(worker.Take(), 0);
}

}  // namespace
}  // namespace zorv::host
