// The processor time of the whole program while it is minimised, against that of its sampling engine alone. Both run
// in this process, because Wine reports another process's times wrongly.
#include <windows.h>

#include <thread>

#include "bench/goal.h"
#include "core/sampling/sampling_engine.h"
#include "host/app/run_application.h"
#include "host/shell/main_window.h"
#include "providers/windows/platform_services_factory.h"
#include "tests/support/program/program_profile.h"

namespace {

using namespace zorv;
using namespace std::chrono_literals;

constexpr auto kWarmUp = 5s;
constexpr auto kMeasured = 30s;  // processor time comes in steps of 10 ms or more
constexpr core::UpdateSpeed kSpeed = core::UpdateSpeed::kHigh;

// Kernel and user time are summed over the threads of this process, in units of 100 ns. The high
// half of a FILETIME counts steps of 2^32, so it is scaled before the low half is added: a high
// half of 1 and a low half of 5 make 4,294,967,301 ticks.
double ProcessorTicks() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto ticks = [](const FILETIME& time) { return time.dwHighDateTime * 0x1p32 + time.dwLowDateTime; };
  return ticks(kernel) + ticks(user);
}

double MeasureSteadyUse() {
  std::this_thread::sleep_for(kWarmUp);
  const double before = ProcessorTicks();
  std::this_thread::sleep_for(kMeasured);
  return ProcessorTicks() - before;
}

double EngineAlone() {
  const auto platform = providers::CreatePlatformServices();
  // The engine is declared after the platform whose source it samples, so it is destroyed first.
  // The empty callback drops each snapshot, which leaves the sampling as the only work.
  core::SamplingEngine engine(platform->SnapshotSource(), [](const core::SharedSnapshot&) {}, kSpeed);
  engine.Start();
  return MeasureSteadyUse();
}

BOOL CALLBACK CloseMainWindow(HWND window, LPARAM) {
  if (host::HasWindowClass(window, host::kMainWindowClass)) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

double MinimisedProgram() {
  const tests::ProgramProfile profile;
  host::AppSettings settings = tests::ProgramProfile::Defaults();
  // The same speed as for the engine alone; otherwise the ratio would compare different numbers of
  // passes.
  settings.updateSpeed = kSpeed;
  profile.Save(settings);

  double used = 0;
  // The capture is evaluated on the thread that is about to run the program, so the id is that of
  // the windows' owner and not of the observer.
  std::jthread observer([&used, window_thread = GetCurrentThreadId()] {
    used = MeasureSteadyUse();
    EnumThreadWindows(window_thread, CloseMainWindow, 0);
  });
  host::RunApplication({}, providers::CreatePlatformServices(), SW_SHOWMINNOACTIVE);
  // The result is copied out before the jthread's destructor would join, so the observer has to
  // finish here first.
  observer.join();
  return used;
}

}  // namespace

int main() {
  const double engine = EngineAlone();
  bench::ReportAtMost("Minimised: processor time against the sampling engine alone", MinimisedProgram() / engine, 1.2,
                      "x");
}
