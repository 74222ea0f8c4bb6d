// The processor time of the whole program while one page is shown, with its motion at the default frame rate against
// the same page with motion off, once its plots are full: the steady state of a page that is left to be watched. Each
// page is a run of the real program in this process, because Wine reports another process's times wrongly. Once the
// history fills the page's widest plot, motion is turned off and on again through the settings panel by turns, so
// that both meet the same plots and the same load of the machine.
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/goal.h"
#include "host/app/run_application.h"
#include "host/pages/settings/setting_rows.h"
#include "host/settings/ui_keys.h"
#include "host/shell/command_ids.h"
#include "host/shell/main_window.h"
#include "providers/windows/platform_services_factory.h"
#include "tests/support/program/program_profile.h"

namespace {

using namespace zorv;
using namespace std::chrono_literals;
using Seconds = std::chrono::seconds;

constexpr auto kSettle = 2s;  // after motion is turned on or off
constexpr auto kMeasured = 10s;
constexpr int kRounds = 3;
constexpr double kGoal = 2;
constexpr int kMotionOn = 0, kMotionOff = 3;  // places of 60 fps and of Off in the list of frame rates

struct ShownPage {
  const char* name;
  std::vector<std::wstring> arguments;
  // Until the history reaches the left edge of its widest plot, at the bench's window size: a plot of w pixels at
  // 16 pixels a second shows 15/4 of w/16 seconds of compressed history.
  Seconds fill;
  bool popout = false;  // shown over a minimised main window
  bool pointerMoves = false;
};

double ProcessorTicks() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto ticks = [](const FILETIME& time) { return time.dwHighDateTime * 0x1p32 + time.dwLowDateTime; };
  return ticks(kernel) + ticks(user);
}

struct ThreadWindows {
  HWND main = nullptr;
  std::vector<HWND> others;
};

BOOL CALLBACK NoteWindow(HWND window, LPARAM found) {
  auto& windows = *reinterpret_cast<ThreadWindows*>(found);
  if (host::HasWindowClass(window, host::kMainWindowClass))
    windows.main = window;
  else
    windows.others.push_back(window);
  return TRUE;
}

ThreadWindows WindowsOf(DWORD thread) {
  ThreadWindows windows;
  EnumThreadWindows(thread, NoteWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// As a user would: through the list of frame rates in the settings panel, which is then closed.
bool SetMotion(DWORD window_thread, int frame_rate_place) {
  PostMessageW(WindowsOf(window_thread).main, WM_COMMAND, host::IDM_SETTINGS, 0);
  for (int attempt = 0; attempt < 100; std::this_thread::sleep_for(50ms), ++attempt) {
    for (const HWND panel : WindowsOf(window_thread).others) {
      HWND rates = nullptr;
      EnumChildWindows(
          panel,
          [](HWND child, LPARAM found) {
            if (GetDlgCtrlID(child) != host::IDC_FRAME_RATE) return TRUE;
            *reinterpret_cast<HWND*>(found) = child;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&rates));
      if (rates == nullptr || !IsWindowVisible(panel)) continue;
      SendMessageW(rates, CB_SETCURSEL, frame_rate_place, 0);
      SendMessageW(GetParent(rates), WM_COMMAND, MAKEWPARAM(host::IDC_FRAME_RATE, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(rates));
      SendMessageW(panel, WM_CLOSE, 0, 0);
      return true;
    }
  }
  return false;
}

constexpr char kMovePointer[] = "--move-pointer";

// Round and round over the page's heading, well away from its plots and their hints, sixty times a second, until the
// process is ended. In a process of its own, so that the program's time leaves out its own.
[[noreturn]] void MovePointer(POINT centre) {
  for (int step = 0;; ++step) {
    const double angle = step * 0.2;
    SetCursorPos(centre.x + static_cast<int>(150 * std::cos(angle)), centre.y + static_cast<int>(15 * std::sin(angle)));
    Sleep(16);
  }
}

class PointerMover {
 public:
  explicit PointerMover(HWND main_window) {
    RECT window;
    GetWindowRect(main_window, &window);
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(program) + L"\" " +
                           std::wstring(kMovePointer, kMovePointer + sizeof kMovePointer - 1) + L" " +
                           std::to_wstring((window.left + window.right) / 2) + L" " + std::to_wstring(window.top + 70);
    STARTUPINFOW startup = {.cb = sizeof startup};
    if (CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &mover_)) {
      CloseHandle(mover_.hThread);
    }
  }
  ~PointerMover() {
    if (mover_.hProcess == nullptr) return;
    TerminateProcess(mover_.hProcess, 0);
    WaitForSingleObject(mover_.hProcess, INFINITE);
    CloseHandle(mover_.hProcess);
  }
  PointerMover(const PointerMover&) = delete;
  PointerMover& operator=(const PointerMover&) = delete;

 private:
  PROCESS_INFORMATION mover_{};
};

struct Use {
  double on = 0, off = 0;  // in ticks of 100 ns over all turns of each
  bool measured = false;
};

Use MeasureByTurns(const ShownPage& page) {
  const tests::ProgramProfile profile;
  host::AppSettings settings = tests::ProgramProfile::Defaults();
  settings.showSettingsAsDialog = true;
  if (page.popout) settings.Write(host::ui::kPopoutMode, host::PopoutMode::kNormal);
  profile.Save(settings);

  // The pointer rests in a corner of the screen that the program's windows leave free, as on a page that is left to be
  // watched. Over one of Summary's plots it would bring up the hint that follows it there, painted again at each step.
  SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1);

  Use use;
  std::jthread observer([&use, &page, window_thread = GetCurrentThreadId()] {
    std::this_thread::sleep_for(page.fill);
    std::optional<PointerMover> pointer;
    if (page.pointerMoves) pointer.emplace(WindowsOf(window_thread).main);
    use.measured = true;
    for (int round = 0; round < kRounds && use.measured; ++round) {
      for (const bool motion : {true, false}) {
        if (round > 0 || !motion)
          use.measured = use.measured && SetMotion(window_thread, motion ? kMotionOn : kMotionOff);
        std::this_thread::sleep_for(kSettle);
        const double before = ProcessorTicks();
        std::this_thread::sleep_for(kMeasured);
        (motion ? use.on : use.off) += ProcessorTicks() - before;
      }
    }
    pointer.reset();
    PostMessageW(WindowsOf(window_thread).main, WM_CLOSE, 0, 0);
  });
  host::RunApplication(page.arguments, providers::CreatePlatformServices(),
                       page.popout ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
  observer.join();
  return use;
}

}  // namespace

// A word given on the command line measures only the pages whose names hold it.
int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == kMovePointer) MovePointer({std::atoi(argv[2]), std::atoi(argv[3])});
  const ShownPage pages[] = {
      {"Summary", {L"--start-page=summary"}, 250s},
      {"Performance, processor grid", {L"--start-device=cpu"}, 40s},
      {"Performance, memory", {L"--start-device=memory"}, 210s},
      {"Performance, a disk", {L"--start-device=disk"}, 210s},
      {"Performance, a network adapter", {L"--start-device=network"}, 210s},
      {"Popout", {L"--start-page=processes"}, 60s, true},
      // What the pointer costs does not wait for full plots.
      {"Summary, the pointer moving over its heading", {L"--start-page=summary"}, 3s, false, true},
  };
  for (const ShownPage& page : pages) {
    if (argc > 1 && std::string(page.name).find(argv[1]) == std::string::npos) continue;
    const auto start = std::chrono::steady_clock::now();
    const Use use = MeasureByTurns(page);
    const std::string name = std::string(page.name) + ": with motion against without";
    if (!use.measured) {
      std::printf("%s: motion could not be turned off through the settings panel\n", page.name);
      bench::ReportAtMost(name.c_str(), INFINITY, kGoal, "x");
      continue;
    }
    const double span = kRounds * std::chrono::duration<double>(kMeasured).count() * 1e7;
    std::printf("%s: %.1f%% of a core with motion, %.1f%% without, %.0f s shown before the first turn, %.0f s in all\n",
                page.name, 100 * use.on / span, 100 * use.off / span, std::chrono::duration<double>(page.fill).count(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    bench::ReportAtMost(name.c_str(), use.on / use.off, kGoal, "x");
  }
}
