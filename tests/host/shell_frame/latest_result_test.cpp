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

TEST_F(LatestResultTest, ANewQuestionNeverWaitsForABlockedOneAndOutdatesItsAnswer) {
  std::promise<void> started, release;
  bool saw_stop = false;
  LatestResult<int> worker(window_.Get(), WM_APP);
  worker.Request([&](const std::stop_token& stop) {
    started.set_value();
    release.get_future().wait();
    saw_stop = stop.stop_requested();
    return 1;
  });
  started.get_future().wait();
  worker.Request([](const std::stop_token&) { return 2; });
  worker.Request([](const std::stop_token&) { return 3; });
  release.set_value();

  std::optional<int> answer;
  while (!answer) {
    AwaitMessage();
    answer = worker.Take();
  }
  EXPECT_EQ(answer, 3);
  EXPECT_TRUE(saw_stop);
  EXPECT_FALSE(worker.IsAwaited());
}

TEST_F(LatestResultTest, AJobThatThrowsStillAnswers) {
  LatestResult<int> worker(window_.Get(), WM_APP);
  worker.Request([](const std::stop_token&) -> int { throw std::runtime_error("broken"); });
  AwaitMessage();
  EXPECT_EQ(worker.Take(), 0);
}

}  // namespace
}  // namespace zorv::host
