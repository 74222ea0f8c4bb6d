// A paused scan's balls as the real program shows them: how closely they have gathered, and what they cost once they
// have, against the same page at rest before the scan. The folder holds 220 files of 100 to 160 KB among 100,000 empty
// ones, so that the balls stream in as the walk finds them. The program runs in this process, because Wine reports
// another process's times wrongly; the balls are read off the screen, where their pixels are.
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "bench/goal.h"
#include "host/app/run_application.h"
#include "host/render/text.h"
#include "host/settings/ui_keys.h"
#include "host/shell/command_ids.h"
#include "host/shell/main_window.h"
#include "providers/windows/platform_services_factory.h"
#include "tests/support/program/program_profile.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace zorv;
using namespace std::chrono_literals;

constexpr int kFolders = 1000, kEmptyPerFolder = 100, kLargeFiles = 220;
constexpr auto kSettle = 5s, kScanned = 4s, kMeasured = 10s;
constexpr COLORREF kViewBackground = RGB(9, 12, 22);

void MakeFolder(const tests::TemporaryFolder& folder) {
  std::uint32_t state = 2'463'534'242u;
  for (int index = 0; index < kFolders; ++index) {
    const std::string name = std::to_string(index);
    for (int file = 0; file < kEmptyPerFolder; ++file)
      tests::WriteBytes(folder / (name + "/" + std::to_string(file)), "");
    if (index % (kFolders / kLargeFiles + 1) != 0 && index >= kLargeFiles) continue;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    tests::WriteBytes(folder / (name + "/large.bin"), std::string(100'000 + state % 60'000, 'x'));
  }
}

double ProcessorTicks() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto ticks = [](const FILETIME& time) { return time.dwHighDateTime * 0x1p32 + time.dwLowDateTime; };
  return ticks(kernel) + ticks(user);
}

// Percent of a core over the span.
double ProcessorUse() {
  const double before = ProcessorTicks();
  std::this_thread::sleep_for(kMeasured);
  return (ProcessorTicks() - before) / (std::chrono::duration<double>(kMeasured).count() * 1e5);
}

HWND MainWindowOf(DWORD thread) {
  HWND main = nullptr;
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM found) {
        if (host::HasWindowClass(window, host::kMainWindowClass)) *reinterpret_cast<HWND*>(found) = window;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&main));
  return main;
}

// How far the balls' pixels lie from their middle, over how far those of a disc of as many pixels would: the view is
// where its background shows, and a ball's pixel is any other in it.
double SpreadOnScreen(HWND window) {
  RECT bounds;
  GetWindowRect(window, &bounds);
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {{.biSize = sizeof(BITMAPINFOHEADER),
                      .biWidth = width,
                      .biHeight = -height,
                      .biPlanes = 1,
                      .biBitCount = 32,
                      .biCompression = BI_RGB}};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, bounds.left, bounds.top, SRCCOPY);
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  const auto at = [&](int x, int y) {
    const std::uint32_t bgr = pixels[static_cast<std::size_t>(y) * width + x];
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
  };
  RECT view = {width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (at(x, y) != kViewBackground) continue;
      view = {std::min<LONG>(view.left, x), std::min<LONG>(view.top, y), std::max<LONG>(view.right, x + 1),
              std::max<LONG>(view.bottom, y + 1)};
    }
  }
  std::vector<POINT> balls;
  for (int y = view.top; y < view.bottom; ++y) {
    for (int x = view.left; x < view.right; ++x) {
      const COLORREF colour = at(x, y);
      const int difference = std::abs(GetRValue(colour) - GetRValue(kViewBackground)) +
                             std::abs(GetGValue(colour) - GetGValue(kViewBackground)) +
                             std::abs(GetBValue(colour) - GetBValue(kViewBackground));
      if (difference > 40) balls.push_back({x, y});
    }
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (balls.empty()) return INFINITY;
  double middle_x = 0, middle_y = 0, reach = 0;
  for (const POINT& pixel : balls) middle_x += pixel.x, middle_y += pixel.y;
  middle_x /= balls.size();
  middle_y /= balls.size();
  for (const POINT& pixel : balls) reach += std::hypot(pixel.x - middle_x, pixel.y - middle_y);
  return reach / balls.size() / (2 * std::sqrt(balls.size() / std::numbers::pi) / 3);
}

}  // namespace

int main() {
  const tests::TemporaryFolder folder;
  MakeFolder(folder);
  const tests::ProgramProfile profile;
  host::AppSettings settings = tests::ProgramProfile::Defaults();
  settings.SetUiString(host::ui::kDiskSpaceTarget, host::WideToUtf8(folder.Path().wstring()));
  profile.Save(settings);
  SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1);  // away from the balls, which it would stir

  double at_rest = 0, early = 0, late = 0, spread = INFINITY;
  std::jthread observer([&, window_thread = GetCurrentThreadId()] {
    std::this_thread::sleep_for(kSettle);
    const HWND window = MainWindowOf(window_thread);
    at_rest = ProcessorUse();
    PostMessageW(window, WM_COMMAND, host::IDM_DISK_SCAN_START, 0);
    std::this_thread::sleep_for(kScanned);
    PostMessageW(window, WM_COMMAND, host::IDM_DISK_SCAN_PAUSE, 0);
    std::this_thread::sleep_for(kMeasured);
    early = ProcessorUse();
    std::this_thread::sleep_for(kMeasured);
    late = ProcessorUse();
    spread = SpreadOnScreen(window);
    PostMessageW(window, WM_CLOSE, 0, 0);
  });
  host::RunApplication({L"--start-page=disk-space"}, providers::CreatePlatformServices(), SW_SHOWNORMAL);
  observer.join();

  std::printf("a paused scan: %.1f%% of a core 10 to 20 s after the pause, %.1f%% 30 to 40 s after, %.1f%% before it\n",
              early, late, at_rest);
  bench::ReportAtMost("the spread of a paused scan's balls over a packed disc's", spread, 1.2, "x");
  bench::ReportAtMost("a paused scan 30 to 40 s after the pause over the page at rest", late / at_rest, 2, "x");
}
