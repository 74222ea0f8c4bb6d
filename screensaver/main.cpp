// ZORV.scr starts here.
#include <windows.h>

#include <exception>
#include <list>
#include <stdexcept>
#include <vector>

#include "core/model/clock.h"
#include "platform/environment.h"
#include "platform/late_bound.h"
#include "providers/windows/platform_services_factory.h"
#include "screensaver/command_line.h"
#include "screensaver/screensaver_window.h"
#include "screensaver/telemetry_session.h"

namespace zorv::host::screensaver {
namespace {

enum ExitCode { kDone = 0, kFailed = 1, kBadCommandLine = 2 };

// The enumeration goes on only while this returns TRUE.
BOOL CALLBACK AppendMonitorRect(HMONITOR, HDC, RECT* rect, LPARAM list) {
  reinterpret_cast<std::vector<RECT>*>(list)->push_back(*rect);
  return TRUE;
}

// Picks the areas to cover: the preview's pane, the one monitor under the cursor for a manual
// start, or else each monitor. An empty result throws, so Run can rely on windows.front() and
// windows.back().
std::vector<RECT> TargetRects(HWND preview_parent, bool manual) {
  std::vector<RECT> rects;
  if (preview_parent) {
    // Client coordinates start at 0,0, which is what a child window's position is relative to. If
    // the call fails, the entry stays all zero, and Draw fits the window to the pane later.
    GetClientRect(preview_parent, &rects.emplace_back());
  } else if (manual) {
    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO monitor = {.cbSize = sizeof(monitor)};
    if (GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &monitor))
      rects.push_back(monitor.rcMonitor);
  } else {
    EnumDisplayMonitors(nullptr, nullptr, AppendMonitorRect, reinterpret_cast<LPARAM>(&rects));
  }
  if (rects.empty()) throw std::runtime_error("No display available");
  return rects;
}

// False when it is time to end.
bool DispatchWaitingMessages() {
  // Empties the queue without blocking, so that a frame can be drawn as soon as no message is
  // left.
  for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
    if (message.message == WM_QUIT) return false;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

void Run(HWND preview_parent, bool manual) {
  // Declared first, so that it is destroyed last: the windows go first, then the telemetry
  // session, and COM only after both.
  const platform::ComApartment com(COINIT_MULTITHREADED);
  const std::vector<RECT> rects = TargetRects(preview_parent, manual);
  TelemetrySession telemetry(providers::CreatePlatformServices(providers::kScreensaverServices));

  // A list, because a ScreenSaverWindow can be neither copied nor moved, and its address is stored
  // with the Win32 window.
  std::list<ScreenSaverWindow> windows;
  for (const RECT& rect : rects) windows.emplace_back(rect, preview_parent);
  if (!preview_parent) {
    SetForegroundWindow(windows.front().Handle());
    SetFocus(windows.front().Handle());
  }

  while (DispatchWaitingMessages()) {
    const ScreenSaverMetrics metrics = telemetry.CurrentMetrics(core::SteadyNowNs());
    for (ScreenSaverWindow& window : windows) {
      // One window that has gone ends the loop for all of them. Only the last window is told that
      // it is the last, and it alone waits for the display.
      if (!window.Draw(metrics, &window == &windows.back())) return;
    }
  }
}

void ShowConfigureMessage(HWND owner) {
  // A configure switch without a number gives a null owner, and a number may name no living
  // window; in both cases the message is shown without an owner.
  MessageBoxW(IsWindow(owner) ? owner : nullptr,
              L"Press F12 in ZORV to start the screensaver; Escape returns to ZORV.\n\n"
              L"Windows controls idle time and sign-in on resume.",
              L"ZORV Screensaver", MB_ICONINFORMATION | MB_OK);
}

ExitCode ScreenSaverMain() {
  platform::RestrictLibrarySearch();
  // Has to come before a window is made or a monitor measured, so that monitor areas are in
  // physical pixels and not scaled ones.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const std::vector<std::wstring> arguments = platform::SplitCommandLine(GetCommandLineW());
  if (arguments.empty()) return kFailed;
  const ScreenSaverCommandLine command = ParseScreenSaverCommandLine(std::span(arguments).subspan(1));
  const auto window = reinterpret_cast<HWND>(command.window);

  switch (command.mode) {
    case ScreenSaverMode::kConfigure:
      ShowConfigureMessage(window);
      return kDone;
    case ScreenSaverMode::kPreview:
      if (!IsWindow(window)) return kBadCommandLine;
      // The pane belongs to another program, which may have another DPI awareness. Taking it over
      // before Run makes the pane's measurements and the child window use the same units.
      SetThreadDpiAwarenessContext(GetWindowDpiAwarenessContext(window));
      Run(window, false);
      return kDone;
    case ScreenSaverMode::kRun: {
      // Only a manual start makes the mutex. A start by Windows leaves the handle null, so the
      // test below lets it run without looking at GetLastError; a second manual start ends at once
      // and still reports kDone.
      const platform::OwnedHandle only_one(
          command.manual ? CreateMutexW(nullptr, FALSE, L"Local\\ZORV.ManualScreensaver") : nullptr);
      if (!only_one || GetLastError() != ERROR_ALREADY_EXISTS) Run(nullptr, command.manual);
      return kDone;
    }
    default:
      return kBadCommandLine;
  }
}

}  // namespace
}  // namespace zorv::host::screensaver

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  try {
    return zorv::host::screensaver::ScreenSaverMain();
  } catch (const std::exception&) {
    return zorv::host::screensaver::kFailed;  // nobody is there to read a message
  }
}
