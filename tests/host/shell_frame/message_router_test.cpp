#include "host/shell/message_router.h"

#include <gtest/gtest.h>

#include "host/shell/main_window.h"

namespace zorv::host {
namespace {

constexpr UINT_PTR kForeignTimer = 0x7A11;

// The loop runs the router's own timers and leaves every other tick to the window, as a modal loop would.
TEST(MessageRouterTest, TheLoopRunsItsTimersAndHandsOtherTicksToTheWindow) {
  MessageRouter messages(CreateMainWindow());
  int own_ticks = 0, foreign_ticks = 0, stopped_ticks = 0;
  messages.Intercept(WM_TIMER, [&](const Message& message) -> MessageResult {
    if (message.wParam != kForeignTimer) return std::nullopt;
    KillTimer(message.window, kForeignTimer);
    ++foreign_ticks;
    return 0;
  });
  messages.OnTimer(IDT_SMOOTH_GRAPHS, [&] { ++stopped_ticks; });
  messages.OnTimer(IDT_PAGE_ANIMATION, [&] {
    if (++own_ticks == 3) messages.Quit(0);
  });
  ASSERT_TRUE(messages.StartTimer(IDT_SMOOTH_GRAPHS, 1));
  Sleep(20);
  messages.StopTimer(IDT_SMOOTH_GRAPHS);
  // A tick that was already queued when its timer stopped is not run.
  PostMessageW(messages.Window(), WM_TIMER, IDT_SMOOTH_GRAPHS, 0);
  ASSERT_NE(SetTimer(messages.Window(), kForeignTimer, 1, nullptr), 0u);
  ASSERT_TRUE(messages.StartTimer(IDT_PAGE_ANIMATION, 5));

  EXPECT_EQ(messages.RunMessageLoop(), 0);
  EXPECT_EQ(own_ticks, 3);
  EXPECT_EQ(foreign_ticks, 1);
  EXPECT_EQ(stopped_ticks, 0);
}

// A frame timer ticks from the loop, without timer messages, and from a modal loop that a handled message runs, as a
// window timer would.
TEST(MessageRouterTest, FrameTimersTickInTheLoopAndInModalLoops) {
  MessageRouter messages(CreateMainWindow());
  int loop_ticks = 0, modal_ticks = 0, queued_ticks = 0;
  bool in_modal_loop = false, gave_up = false;
  messages.AddInputFilter([&](const MSG& message) {
    if (message.message == WM_TIMER && message.wParam == IDT_SMOOTH_GRAPHS) ++queued_ticks;
    return false;
  });
  messages.OnFrameTimer(IDT_SMOOTH_GRAPHS, [&] {
    if (in_modal_loop) {
      ++modal_ticks;
    } else if (++loop_ticks == 3) {
      PostMessageW(messages.Window(), WM_APP, 0, 0);
    } else if (loop_ticks == 6) {
      messages.Quit(0);
    }
  });
  messages.OnMessage(WM_APP, [&](const Message& message) {
    in_modal_loop = true;
    SetTimer(message.window, kForeignTimer, 2000, nullptr);
    MSG queued;
    while (modal_ticks < 3 && !gave_up && GetMessageW(&queued, nullptr, 0, 0) > 0) {
      if (queued.message == WM_TIMER && queued.wParam == kForeignTimer) gave_up = true;
      DispatchMessageW(&queued);
    }
    KillTimer(message.window, kForeignTimer);
    in_modal_loop = false;
  });
  ASSERT_TRUE(messages.StartTimer(IDT_SMOOTH_GRAPHS, 10));

  EXPECT_EQ(messages.RunMessageLoop(), 0);
  EXPECT_EQ(loop_ticks, 6);
  EXPECT_EQ(modal_ticks, 3);
  EXPECT_LE(queued_ticks, 1);  // one may be left from the modal loop
}

}  // namespace
}  // namespace zorv::host
