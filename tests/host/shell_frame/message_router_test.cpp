#include "host/shell/message_router.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <windowsx.h>

#include <atomic>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/model/clock.h"
#include "host/shell/main_window.h"
#include "host/tools/replacement/replacement_switch.h"
#include "platform/owned.h"
#include "tests/support/shell/outside_events.h"
#include "tests/support/temporary_folder.h"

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

// Windows' list view waits to see whether a press on a row becomes a drag, in a loop of its own that takes nothing
// but the mouse's messages; Wine's does not, so here the press runs such a loop, until the button comes up.
LRESULT CALLBACK DetectDrags(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message != WM_LBUTTONDOWN) return DefSubclassProc(list, message, wParam, lParam);
  SetCapture(list);
  MSG input;
  while (GetCapture() == list) {
    if (!PeekMessageW(&input, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      WaitMessage();
    } else if (input.message == WM_LBUTTONUP) {
      ReleaseCapture();
    }
  }
  return 0;
}

// The main window, shown, with a list view of one row in it: what the loops below take place in.
struct Scene {
  explicit Scene(MessageRouter& messages) : window(messages.Window()) {
    // Shown, and above whatever else the desktop shows.
    SetWindowPos(window, HWND_TOPMOST, 100, 100, 400, 300, SWP_SHOWWINDOW);
    SetForegroundWindow(window);
    list = CreateWindowW(WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 200, window, nullptr,
                         nullptr, nullptr);
    SetWindowSubclass(list, DetectDrags, 1, 0);
    LVCOLUMNW column{.mask = LVCF_TEXT | LVCF_WIDTH, .cx = 200, .pszText = const_cast<wchar_t*>(L"Name")};
    ListView_InsertColumn(list, 0, &column);
    LVITEMW item{.mask = LVIF_TEXT, .pszText = const_cast<wchar_t*>(L"Row")};
    ListView_InsertItem(list, &item);
    ListView_GetItemRect(list, 0, &row, LVIR_LABEL);
  }

  const DWORD thread = GetCurrentThreadId();
  HWND window;
  HWND list;
  RECT row{};
  platform::OwnedHandle never{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  bool handling = false;  // the message whose handling runs the loop, for those that the test handles itself
};

// A loop of another's that a handled message runs.
struct Loop {
  const char* name;
  // Posts what the loop starts from. WM_APP's handling is `run`, when there is one.
  void (*start)(const Scene& scene);
  void (*run)(Scene& scene);
  bool (*running)(const Scene& scene);
  // Ends it, from any thread.
  void (*end)(const Scene& scene);
};

void PostApp(const Scene& scene) { PostMessageW(scene.window, WM_APP, 0, 0); }
bool Handling(const Scene& scene) { return scene.handling; }
void CancelDialogs(const Scene& scene) { tests::CancelDialogsOf(scene.thread); }

const Loop kLoops[] = {
    // Those that open a window.
    {"Dialog", PostApp, [](Scene& scene) { tests::RunEmptyDialog(scene.window); }, Handling, CancelDialogs},
    {"MessageBox", PostApp, [](Scene& scene) { MessageBoxW(scene.window, L"Text", L"Caption", MB_OK); }, Handling,
     CancelDialogs},
    {"PopupMenu", PostApp,
     [](Scene& scene) {
       const HMENU menu = CreatePopupMenu();
       AppendMenuW(menu, MF_STRING, 1, L"Item");
       TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, scene.window, nullptr);
       DestroyMenu(menu);
     },
     Handling, [](const Scene& scene) { PostMessageW(scene.window, WM_CANCELMODE, 0, 0); }},
    // Those that open none.
    {"ListViewRowHeld",
     [](const Scene& scene) {
       PostMessageW(scene.list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(scene.row.left + 2, scene.row.top + 2));
     },
     nullptr, [](const Scene& scene) { return GetCapture() == scene.list; },
     [](const Scene& scene) { PostMessageW(scene.list, WM_LBUTTONUP, 0, 0); }},
    {"CaptionButtonHeld", [](const Scene& scene) { PostMessageW(scene.window, WM_NCLBUTTONDOWN, HTMAXBUTTON, 0); },
     nullptr, [](const Scene& scene) { return GetCapture() == scene.window; },
     [](const Scene& scene) { PostMessageW(scene.window, WM_LBUTTONUP, 0, 0); }},
    {"WaitWithMessagePump", PostApp, [](Scene& scene) { WaitWithMessagePump(scene.never.Get(), 10'000, scene.window); },
     Handling, [](const Scene& scene) { SetEvent(scene.never.Get()); }},
};

HHOOK WINAPI RefuseHook(int, HOOKPROC, HINSTANCE, DWORD) {
  SetLastError(ERROR_ACCESS_DENIED);
  return nullptr;
}

struct LoopCase {
  Loop loop;
  bool hooked;
};

void PrintTo(const LoopCase& test, std::ostream* out) { *out << test.loop.name << (test.hooked ? "" : "Unhooked"); }

// This program's sampling log, named before anything reads its name.
const std::filesystem::path& SamplingLog() {
  static const tests::TemporaryFolder folder;
  static const std::filesystem::path log = [] {
    std::filesystem::path file = folder / "sampling.log";
    SetEnvironmentVariableW(L"ZORV_SAMPLING_LOG", file.c_str());
    return file;
  }();
  return log;
}

// The log reads its name once, at its first line, and other tests of this program write lines too.
[[maybe_unused]] const std::filesystem::path& kSamplingLogNamedFirst = SamplingLog();

std::ptrdiff_t LinesSayingThereIsNoHook() {
  const std::string text = tests::ReadBytes(SamplingLog());
  std::ptrdiff_t lines = 0;
  for (std::size_t at = text.find("no hook"); at != std::string::npos; at = text.find("no hook", at + 1)) ++lines;
  return lines;
}

// Runs the router's loop until the test quits it; false when the other loop had to be ended from outside first.
bool RunUntilQuit(MessageRouter& messages, const Scene& scene, const LoopCase& test) {
  std::atomic<bool> gave_up = false;
  const platform::OwnedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread watch([&] {
    if (WaitForSingleObject(done.Get(), 5000) == WAIT_OBJECT_0) return;
    gave_up = true;
    test.loop.end(scene);
  });
  EXPECT_EQ(messages.RunMessageLoop(test.hooked ? SetWindowsHookExW : RefuseHook), 0);
  SetEvent(done.Get());
  watch.join();
  return !gave_up;
}

// Each loop, or those that a handled message runs, with and without the hook.
std::vector<LoopCase> LoopCases(bool run_by_a_message) {
  std::vector<LoopCase> cases;
  for (const bool hooked : {true, false}) {
    for (const Loop& loop : kLoops) {
      if (loop.run || !run_by_a_message) cases.push_back({loop, hooked});
    }
  }
  return cases;
}

std::string CaseName(const testing::TestParamInfo<LoopCase>& info) {
  return std::string(info.param.loop.name) + (info.param.hooked ? "" : "Unhooked");
}

class LoopTest : public testing::TestWithParam<LoopCase> {};

// A frame timer ticks in the loop, and in every loop of another's that a handled message runs, as a window timer
// would: also when the hook that sees windows and system commands coming could not be set, which the sampling log
// then says.
TEST_P(LoopTest, FrameTimersTickInLoopsOfOthers) {
  const auto& [loop, hooked] = GetParam();
  const std::ptrdiff_t complaints = LinesSayingThereIsNoHook();
  MessageRouter messages(CreateMainWindow());
  Scene scene(messages);
  int loop_ticks = 0, other_loop_ticks = 0, queued_ticks = 0;
  messages.AddInputFilter([&](const MSG& message) {
    if (message.message == WM_TIMER && message.wParam == IDT_SMOOTH_GRAPHS) ++queued_ticks;
    return false;
  });
  messages.OnFrameTimer(IDT_SMOOTH_GRAPHS, [&] {
    if (loop.running(scene)) {
      if (++other_loop_ticks == 3) loop.end(scene);
    } else if (++loop_ticks == 3) {
      loop.start(scene);
    } else if (loop_ticks == 6) {
      messages.Quit(0);
    }
  });
  messages.OnMessage(WM_APP, [&](const Message&) {
    scene.handling = true;
    loop.run(scene);
    scene.handling = false;
  });
  ASSERT_TRUE(messages.StartTimer(IDT_SMOOTH_GRAPHS, 10));
  EXPECT_TRUE(RunUntilQuit(messages, scene, GetParam()));
  EXPECT_EQ(loop_ticks, 6);
  EXPECT_GE(other_loop_ticks, 3);
  EXPECT_LE(queued_ticks, 1);  // one may be left from the other loop
  EXPECT_EQ(LinesSayingThereIsNoHook(), complaints + (hooked ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(MessageRouterTest, LoopTest, testing::ValuesIn(LoopCases(false)), CaseName);

class PressTest : public testing::TestWithParam<LoopCase> {};

// A frame timer ticks from one source at a time in a loop that a press of a mouse button opens, as in any other: not
// from the window timer and from the ticks sent for the press at once, which would often come within a millisecond of
// each other. So no more ticks come than the period allows.
TEST_P(PressTest, ALoopThatAPressOpensTicksAtTheFrameRate) {
  constexpr UINT kPeriodMs = 10;
  constexpr std::int64_t kLoopNs = 600 * core::kNsPerMillisecond;
  const auto& [loop, hooked] = GetParam();
  MessageRouter messages(CreateMainWindow());
  Scene scene(messages);
  std::vector<std::int64_t> ticks;
  messages.OnFrameTimer(IDT_SMOOTH_GRAPHS, [&] {
    if (!scene.handling) return;
    ticks.push_back(core::SteadyNowNs());
    if (ticks.back() - ticks.front() >= kLoopNs) loop.end(scene);
  });
  messages.OnMessage(WM_LBUTTONDOWN, [&](const Message&) {
    scene.handling = true;
    loop.run(scene);
    scene.handling = false;
    messages.Quit(0);
  });
  ASSERT_TRUE(messages.StartTimer(IDT_SMOOTH_GRAPHS, kPeriodMs));
  PostMessageW(scene.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(350, 250));
  ASSERT_TRUE(RunUntilQuit(messages, scene, GetParam()));
  ASSERT_GE(ticks.size(), 2u);
  // Each source keeps to the beat: the k-th tick after the first comes k periods after the first was due at the
  // earliest, and the first is late by less than a period.
  const std::int64_t periods = (ticks.back() - ticks.front()) / (kPeriodMs * core::kNsPerMillisecond);
  EXPECT_LE(std::ssize(ticks) - 1, periods + 1);
}

INSTANTIATE_TEST_SUITE_P(MessageRouterTest, PressTest, testing::ValuesIn(LoopCases(true)), CaseName);

}  // namespace
}  // namespace zorv::host
