#include "host/shell/page_host.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include "host/render/menu.h"
#include "host/shell/window_messages.h"
#include "platform/owned.h"
#include "tests/support/shell/outside_events.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

using tests::TestShell;

constexpr int kMenuItem = 1;
constexpr int kSnapshotsInLoop = 3;
constexpr DWORD kLoopPatienceMs = 8000;

struct CountingPage final : IPage {
  void Refresh() override {}
  void OnSnapshot() override { ++shown; }
  int shown = 0;
};

// The shell with a page on the Summary page's place, sampling four times a second.
struct Scene {
  explicit Scene(core::UpdateSpeed speed = core::UpdateSpeed::kHigh) {
    shell.settings.Change([](AppSettings& settings, core::UpdateSpeed chosen) { settings.updateSpeed = chosen; },
                          speed);
    shell.pages.AddPage(PageIndex::kSummary, page);
    shell.menus.Add(MenuSlot::kViewTable, [](MenuBuilder& menu) { menu.Add(kMenuItem, L"&Item"); });
    shell.Show(PageIndex::kSummary);
    SetForegroundWindow(shell.messages.Window());
    shell.snapshots.OnSnapshot(SnapshotFeed::Stage::kShow, [this] {
      if (looping && ++taken_in_loop == kSnapshotsInLoop) end(*this);
    });
  }
  ~Scene() { shell.Close(); }

  HWND Window() const { return shell.messages.Window(); }

  // Runs the loop until it has seen enough snapshots; false when it had to be ended from outside.
  bool RunLoop(void (*run)(Scene&), void (*end_loop)(const Scene&)) {
    end = end_loop;
    taken_in_loop = 0;
    shown_before = page.shown;
    std::atomic<bool> gave_up = false;
    const platform::OwnedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread watch([&] {
      if (WaitForSingleObject(done.Get(), kLoopPatienceMs) == WAIT_OBJECT_0) return;
      gave_up = true;
      end_loop(*this);
    });
    looping = true;
    run(*this);
    looping = false;
    shown_in_loop = page.shown - shown_before;
    SetEvent(done.Get());
    watch.join();
    return !gave_up;
  }

  const DWORD thread = GetCurrentThreadId();
  TestShell shell;
  CountingPage page;
  void (*end)(const Scene&) = nullptr;
  bool looping = false;
  int taken_in_loop = 0, shown_before = 0, shown_in_loop = 0, shown_in_menu = -1;
};

// Any menu of this window ends with this message, whoever owns it.
void CancelMenus(const Scene& scene) {
  PostMessageW(scene.Window(), WM_CANCELMODE, 0, 0);
  PostMessageW(scene.shell.canvas.Window(), WM_CANCELMODE, 0, 0);
}
void CancelDialogs(const Scene& scene) { tests::CancelDialogsOf(scene.thread); }

void TrackRowMenu(Scene& scene) {
  PopupMenu menu;
  menu.Add(kMenuItem, L"Item");
  scene.shell.pages.SetContextMenuOpen(true);  // as a table does for the menu of its rows
  menu.Track(scene.Window(), {200, 200});
  scene.shell.pages.SetContextMenuOpen(false);
}

struct Loop {
  const char* name;
  void (*run)(Scene& scene);
  void (*end)(const Scene& scene);
};

const Loop kLoops[] = {
    {"MenuBarFromTheKeyboard", [](Scene& scene) { SendMessageW(scene.Window(), WM_SYSCOMMAND, SC_KEYMENU, 'v'); },
     CancelMenus},
    {"WindowMenu", [](Scene& scene) { SendMessageW(scene.Window(), WM_SYSCOMMAND, SC_KEYMENU, ' '); }, CancelMenus},
    {"GraphMenu",
     [](Scene& scene) {
       PopupMenu menu;
       menu.Add(kMenuItem, L"Item");
       menu.Track(scene.shell.canvas.Window(), {200, 200});
     },
     CancelMenus},
    {"Dialog", [](Scene& scene) { tests::RunEmptyDialog(scene.Window()); }, CancelDialogs},
    {"MessageBox", [](Scene& scene) { MessageBoxW(scene.Window(), L"Text", L"Caption", MB_OK); }, CancelDialogs},
};

void PrintTo(const Loop& loop, std::ostream* out) { *out << loop.name; }

class PageInLoopTest : public testing::TestWithParam<Loop> {};

// Whatever loop takes the thread over, the page shows each snapshot as it comes, as the graphs and the status strip
// beside it do.
TEST_P(PageInLoopTest, ThePageShowsEverySnapshotThatComesDuringTheLoop) {
  Scene scene;
  scene.shell.snapshots.Start();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return scene.page.shown > 0; }));

  EXPECT_TRUE(scene.RunLoop(GetParam().run, GetParam().end));
  EXPECT_EQ(scene.taken_in_loop, kSnapshotsInLoop);
  EXPECT_EQ(scene.shown_in_loop, scene.taken_in_loop);
}

INSTANTIATE_TEST_SUITE_P(PageHostTest, PageInLoopTest, testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu of a table's rows stands for the rows that it opened on: they wait until it closes, and then catch up
// without waiting for the next snapshot. The command that it returned may ask first, and meanwhile the page goes on.
TEST(PageHostTest, OnlyTheMenuOfARowHoldsThePageBackAndOnlyUntilItCloses) {
  Scene scene;
  scene.shell.snapshots.Start();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return scene.page.shown > 0; }));

  // As a table shows the menu of its rows and runs the command that it returned.
  const auto menu_then_question = [](Scene& scene) {
    PopupMenu menu;
    menu.Add(kMenuItem, L"Item");
    scene.shell.pages.SetContextMenuOpen(true);
    menu.Track(scene.Window(), {200, 200});
    scene.shown_in_menu = scene.page.shown - scene.shown_before;
    scene.shown_before = scene.page.shown;
    scene.taken_in_loop = 0;
    scene.end = CancelDialogs;
    MessageBoxW(scene.Window(), L"Text", L"Caption", MB_OK);
    scene.shell.pages.SetContextMenuOpen(false);
  };
  ASSERT_TRUE(scene.RunLoop(menu_then_question, CancelMenus));
  EXPECT_EQ(scene.shown_in_menu, 0);
  // The question's loop began with the snapshot that the page had missed, and showed those that came during it.
  EXPECT_EQ(scene.shown_in_loop, 1 + kSnapshotsInLoop);

  ASSERT_TRUE(scene.RunLoop(TrackRowMenu, CancelMenus));
  EXPECT_EQ(scene.shown_in_loop, 0);
  const int shown = scene.page.shown;
  MSG closed;
  ASSERT_TRUE(PeekMessageW(&closed, scene.Window(), WM_APP_MENU_CLOSED, WM_APP_MENU_CLOSED, PM_REMOVE));
  DispatchMessageW(&closed);
  EXPECT_EQ(scene.page.shown, shown + 1);
}

// Nor does a window that comes back from another virtual desktop wait for the next snapshot, which may be long in
// coming: sampling may be paused.
TEST(PageHostTest, AWindowBackFromAnotherDesktopShowsWhatCameMeanwhile) {
  Scene scene(core::UpdateSpeed::kPaused);
  scene.shell.snapshots.Start();  // which takes one sample
  ASSERT_TRUE(TestShell::PumpUntil([&] { return scene.page.shown > 0; }));
  tests::SetCloaked(scene.Window(), true);
  const std::uint64_t shown = scene.shell.snapshots.LatestSnapshot()->sequence;
  scene.shell.snapshots.RequestRefreshNow();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return scene.shell.snapshots.LatestSnapshot()->sequence > shown; }));
  EXPECT_EQ(scene.page.shown, 1);

  tests::SetCloaked(scene.Window(), false);
  EXPECT_EQ(scene.page.shown, 2);
}

}  // namespace
}  // namespace zorv::host
