// The processor time of the whole program while one page is shown, with its motion at the default frame rate against
// the same page with motion off. Each is a run of the real program in this process, because Wine reports another
// process's times wrongly; the two runs of a page follow each other, so that both meet the same load of the machine.
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/goal.h"
#include "host/app/run_application.h"
#include "host/settings/ui_keys.h"
#include "host/shell/main_window.h"
#include "providers/windows/platform_services_factory.h"
#include "tests/support/program/program_profile.h"

namespace {

using namespace zorv;
using namespace std::chrono_literals;

constexpr auto kWarmUp = 3s;  // the first paints, and the history's first samples
constexpr auto kMeasured = 6s;
constexpr int kRounds = 3;
constexpr double kGoal = 2;

struct ShownPage {
  const char* name;
  std::vector<std::wstring> arguments;
  bool popout = false;  // shown over a minimised main window
};

double ProcessorTicks() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto ticks = [](const FILETIME& time) { return time.dwHighDateTime * 0x1p32 + time.dwLowDateTime; };
  return ticks(kernel) + ticks(user);
}

BOOL CALLBACK CloseMainWindow(HWND window, LPARAM) {
  if (host::HasWindowClass(window, host::kMainWindowClass)) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

// In ticks of 100 ns over the measured span.
double ProgramUse(const ShownPage& page, bool motion) {
  const tests::ProgramProfile profile;
  host::AppSettings settings = tests::ProgramProfile::Defaults();
  if (!motion) settings.visualFrameRate = 0;
  if (page.popout) settings.Write(host::ui::kPopoutMode, host::PopoutMode::kNormal);
  profile.Save(settings);

  // The pointer rests in a corner of the screen that the program's windows leave free, as on a page that is left to be
  // watched. Over one of Summary's plots it would bring up the hint that follows it there, painted again at each step.
  SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1);

  double used = 0;
  std::jthread observer([&used, window_thread = GetCurrentThreadId()] {
    std::this_thread::sleep_for(kWarmUp);
    const double before = ProcessorTicks();
    std::this_thread::sleep_for(kMeasured);
    used = ProcessorTicks() - before;
    EnumThreadWindows(window_thread, CloseMainWindow, 0);
  });
  host::RunApplication(page.arguments, providers::CreatePlatformServices(),
                       page.popout ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
  observer.join();
  return used;
}

}  // namespace

// A word given on the command line measures only the pages whose names hold it.
int main(int argc, char** argv) {
  const ShownPage pages[] = {
      {"Summary", {L"--start-page=summary"}},
      {"Performance, processor grid", {L"--start-device=cpu"}},
      {"Performance, memory", {L"--start-device=memory"}},
      {"Performance, a disk", {L"--start-device=disk"}},
      {"Performance, a network adapter", {L"--start-device=network"}},
      {"Popout", {L"--start-page=processes"}, true},
  };
  for (const ShownPage& page : pages) {
    if (argc > 1 && std::string(page.name).find(argv[1]) == std::string::npos) continue;
    // By turns, so that a change in the load of the machine falls on both alike.
    double on = 0, off = 0;
    for (int round = 0; round < kRounds; ++round) {
      on += ProgramUse(page, true);
      off += ProgramUse(page, false);
    }
    const double span = kRounds * std::chrono::duration<double>(kMeasured).count() * 1e7;
    const std::string name = std::string(page.name) + ": with motion against without";
    std::printf("%s: %.1f%% of a core with motion, %.1f%% without\n", page.name, 100 * on / span, 100 * off / span);
    bench::ReportAtMost(name.c_str(), on / off, kGoal, "x");
  }
}
