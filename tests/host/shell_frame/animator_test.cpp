/*
 * Checks when the animator's deferred repaint timer runs and which part of the window a tick
 * leaves invalid. The fixture joins a real window, a message router and a 60 frames per second
 * setting to the animator. Timer messages are sent by hand, so no message loop is needed.
 */
#include "host/shell/animator.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/render/rect.h"
#include "host/render/window.h"
#include "host/shell/timer_ids.h"

namespace zorv::host {
namespace {

constexpr RECT kMeter{2, 3, 10, 12};

class AnimatorTest : public testing::Test {
 protected:
  AnimatorTest() {
    settings_.Change([](AppSettings& now) { now.visualFrameRate = 60; });
    SetWindowPos(window_.Get(), nullptr, 40, 40, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    animator_.SetGpuPathReady(true);
  }
  // Members are destroyed in reverse order, which would end the animator and the router first;
  // resetting here destroys the window while both still exist.
  ~AnimatorTest() override { window_.Reset(); }

  void AskForFrame() { animator_.RequestFrame(window_.Get(), {&kMeter, 1}); }
  void Tick() { SendMessageW(window_.Get(), WM_TIMER, IDT_DEFERRED_REPAINT, 0); }
  bool Wakes() const { return messages_.IsTimerRunning(IDT_DEFERRED_REPAINT); }

  SettingsStore settings_{L""};
  platform::Owned<HWND, DestroyWindow> window_{
      CreateWindowTranslated({.className = L"STATIC", .style = WS_OVERLAPPEDWINDOW})};
  MessageRouter messages_{window_.Get()};
  Animator animator_{messages_, settings_};
};

// Without the device, or without a window on screen, nothing joins a frame: what moved waits for the next ordinary
// paint, and the loop sleeps.
TEST_F(AnimatorTest, TheFrameTimerRunsOnlyWhileAFrameCanBeJoined) {
  struct Case {
    const char* name;
    std::function<void()> leave;
    std::function<void()> comeBack;
  };
  const Case cases[] = {
      {"the device is lost", [&] { animator_.SetGpuPathReady(false); }, [&] { animator_.SetGpuPathReady(true); }},
      {"the window is minimised", [&] { ShowWindow(window_.Get(), SW_MINIMIZE); },
       [&] {
         ShowWindow(window_.Get(), SW_RESTORE);
         AskForFrame();  // as its paint on coming back does
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    AskForFrame();
    ASSERT_TRUE(Wakes());

    test.leave();
    Tick();
    EXPECT_FALSE(Wakes());
    // This request must not wake the timer, yet it is kept: when the device returns nothing asks
    // again, and the rectangle still comes up.
    AskForFrame();
    Tick();
    EXPECT_FALSE(Wakes());

    test.comeBack();
    // Restoring can invalidate the whole window; with that cleared, the update rectangle read
    // below comes from the tick alone.
    ValidateRect(window_.Get(), nullptr);
    EXPECT_TRUE(Wakes());
    Tick();
    RECT waiting{};
    EXPECT_TRUE(GetUpdateRect(window_.Get(), &waiting, FALSE) && waiting == kMeter);
    Tick();
    EXPECT_FALSE(Wakes());
  }
}

}  // namespace
}  // namespace zorv::host
