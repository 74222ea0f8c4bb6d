#include "host/shell/message_router.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// A frame timer ticks from the loop, without timer messages: handling an ordinary message, such as a move of the
// pointer, sets no window timer for it.
TEST(MessageRouterTest, FrameTimersTickInTheLoopWithoutWindowTimers) {
  MessageRouter messages(CreateMainWindow());
  int ticks = 0, moves = 0, window_timers = 0, queued_ticks = 0;
  messages.AddInputFilter([&](const MSG& message) {
    if (message.message == WM_TIMER && message.wParam == IDT_SMOOTH_GRAPHS) ++queued_ticks;
    return false;
  });
  messages.OnMessage(WM_MOUSEMOVE, [&](const Message& message) {
    ++moves;
    if (KillTimer(message.window, IDT_SMOOTH_GRAPHS)) ++window_timers;
  });
  messages.OnFrameTimer(IDT_SMOOTH_GRAPHS, [&] {
    if (++ticks == 6) return messages.Quit(0);
    for (int move = 0; move < 5; ++move) PostMessageW(messages.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(move, ticks));
  });
  ASSERT_TRUE(messages.StartTimer(IDT_SMOOTH_GRAPHS, 10));

  EXPECT_EQ(messages.RunMessageLoop(), 0);
  EXPECT_EQ(ticks, 6);
  EXPECT_EQ(moves, 25);
  EXPECT_EQ(window_timers, 0);
  EXPECT_EQ(queued_ticks, 0);
}

// Moving, sizing or a menu from the keyboard start with a system command: from it until the message that ran it is
// done, the frame timers are window timers too.
TEST(MessageRouterTest, ASystemCommandMakesFrameTimersWindowTimersUntilItsMessageIsDone) {
  MessageRouter messages(CreateMainWindow());
  std::vector<bool> window_timer;
  const auto had_window_timer = [&](HWND window) { window_timer.push_back(KillTimer(window, IDT_SMOOTH_GRAPHS)); };
  messages.OnMessage(WM_APP, [&](const Message& message) {
    had_window_timer(message.window);
    SendMessageW(message.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    had_window_timer(message.window);
    PostMessageW(message.window, WM_APP + 1, 0, 0);
  });
  messages.OnMessage(WM_APP + 1, [&](const Message& message) {
    had_window_timer(message.window);
    messages.Quit(0);
  });
  messages.OnFrameTimer(IDT_SMOOTH_GRAPHS, [] {});
  ASSERT_TRUE(messages.StartTimer(IDT_SMOOTH_GRAPHS, 1000));
  PostMessageW(messages.Window(), WM_APP, 0, 0);

  EXPECT_EQ(messages.RunMessageLoop(), 0);
  EXPECT_EQ(window_timer, (std::vector<bool>{false, true, false}));
}

INT_PTR CALLBACK EmptyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return FALSE;
}

BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring_view(name) == L"#32770") PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

void CancelDialogs() { EnumThreadWindows(GetCurrentThreadId(), CancelDialog, 0); }

struct ModalLoop {
  const char* name;
  void (*run)(HWND owner);
  void (*end)();
};

const ModalLoop kModalLoops[] = {
    {"Dialog",
     [](HWND owner) {
       struct alignas(DWORD) {
         DLGTEMPLATE header{WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 100, 40};
         WORD menu = 0, window_class = 0, title = 0;
       } empty;
       DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &empty.header, owner, EmptyDialogProc, 0);
     },
     CancelDialogs},
    {"MessageBox", [](HWND owner) { MessageBoxW(owner, L"Text", L"Caption", MB_OK); }, CancelDialogs},
    {"PopupMenu",
     [](HWND owner) {
       const HMENU menu = CreatePopupMenu();
       AppendMenuW(menu, MF_STRING, 1, L"Item");
       TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, owner, nullptr);
       DestroyMenu(menu);
     },
     [] { EndMenu(); }},
};

void PrintTo(const ModalLoop& loop, std::ostream* out) { *out << loop.name; }

class ModalLoopTest : public testing::TestWithParam<ModalLoop> {};

// A frame timer ticks in the loop, and in a modal loop that a handled message runs, as a window timer would.
TEST_P(ModalLoopTest, FrameTimersTickInModalLoops) {
  const ModalLoop& loop = GetParam();
  MessageRouter messages(CreateMainWindow());
  int loop_ticks = 0, modal_ticks = 0, queued_ticks = 0;
  bool in_modal_loop = false, gave_up = false;
  messages.AddInputFilter([&](const MSG& message) {
    if (message.message == WM_TIMER && message.wParam == IDT_SMOOTH_GRAPHS) ++queued_ticks;
    return false;
  });
  messages.OnFrameTimer(IDT_SMOOTH_GRAPHS, [&] {
    if (in_modal_loop) {
      if (++modal_ticks == 3) loop.end();
    } else if (++loop_ticks == 3) {
      PostMessageW(messages.Window(), WM_APP, 0, 0);
    } else if (loop_ticks == 6) {
      messages.Quit(0);
    }
  });
  messages.Intercept(WM_TIMER, [&](const Message& message) -> MessageResult {
    if (message.wParam != kForeignTimer) return std::nullopt;
    gave_up = true;
    loop.end();
    return 0;
  });
  messages.OnMessage(WM_APP, [&](const Message& message) {
    in_modal_loop = true;
    SetTimer(message.window, kForeignTimer, 2000, nullptr);
    loop.run(message.window);
    KillTimer(message.window, kForeignTimer);
    in_modal_loop = false;
  });
  ShowWindow(messages.Window(), SW_SHOWNORMAL);
  ASSERT_TRUE(messages.StartTimer(IDT_SMOOTH_GRAPHS, 10));

  EXPECT_EQ(messages.RunMessageLoop(), 0);
  EXPECT_FALSE(gave_up);
  EXPECT_EQ(loop_ticks, 6);
  EXPECT_GE(modal_ticks, 3);
  EXPECT_LE(queued_ticks, 1);  // one may be left from the modal loop
}

INSTANTIATE_TEST_SUITE_P(MessageRouterTest, ModalLoopTest, testing::ValuesIn(kModalLoops),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorv::host
