// The real ZORV.scr.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>

#include "platform/owned.h"
#include "tests/support/locations.h"
#include "tests/support/start_process.h"

namespace zorv::host::screensaver {
namespace {

constexpr wchar_t kWindowClass[] = L"ZORV.NativeScreenSaver";

// Keeps answering messages, since the preview's parent belongs to this thread.
bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
    Sleep(20);
  }
  return true;
}

// Runs one instance for the length of a scope. The destructor ends it, so a failed assertion
// leaves no full-screen window behind; 99 differs from the exit codes the tests expect.
class Screensaver {
 public:
  explicit Screensaver(const std::wstring& arguments) {
    const std::wstring program = tests::ProgramPath("ZORV.scr");
    STARTUPINFOW startup = {.cb = sizeof(startup)};
    PROCESS_INFORMATION started{};
    // The command line has to begin with a program name, because the program takes its first word
    // as such; the path to start is given separately.
    tests::StartProcess(L"ZORV.scr " + arguments, startup, started, {.application = program.c_str()});
    process_.Reset(started.hProcess);
    // Owned only so that the handle gets closed.
    const platform::OwnedHandle thread(started.hThread);
  }
  ~Screensaver() { TerminateProcess(process_.Get(), 99); }

  bool IsRunning() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }
  // Polls through Eventually rather than blocking, so that the preview's parent still gets its
  // messages. The code is read only after the process has ended, since a running one reports a
  // placeholder. A timeout gives nullopt, which equals no expected code.
  std::optional<DWORD> ExitCode() const {
    DWORD code = 0;
    if (!Eventually([this] { return !IsRunning(); }) || !GetExitCodeProcess(process_.Get(), &code)) return std::nullopt;
    return code;
  }

 private:
  platform::OwnedHandle process_;
};

HWND AwaitWindow(HWND parent, const wchar_t* window_class, const wchar_t* title = nullptr) {
  HWND window = nullptr;
  Eventually([&] { return (window = FindWindowExW(parent, nullptr, window_class, title)) && IsWindowVisible(window); });
  return window;
}

// Green and pink specks on black. The screen is read in a grid, since an idle machine's tunnel is faint and sparse.
bool ScreenShowsTunnel() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const HDC screen = GetDC(nullptr);
  // Declared before the device context so that it is destroyed after it: a bitmap cannot be
  // deleted while it is selected into one.
  const platform::OwnedBitmap pixels(CreateCompatibleBitmap(screen, width, height));
  const platform::OwnedDc copy(CreateCompatibleDC(screen));
  SelectObject(copy.Get(), pixels.Get());
  BitBlt(copy.Get(), 0, 0, width, height, screen, 0, 0, SRCCOPY);
  ReleaseDC(nullptr, screen);

  int green = 0, pink = 0, dark = 0;
  for (int y = 0; y < height; y += 9) {
    for (int x = 0; x < width; x += 3) {
      const COLORREF color = GetPixel(copy.Get(), x, y);
      green += GetGValue(color) > GetRValue(color) + 20;
      pink += GetRValue(color) > GetGValue(color) + 20;
      dark += GetRValue(color) + GetGValue(color) + GetBValue(color) < 30;
    }
  }
  // At 1920 by 1080 the grid has 640 * 120 = 76,800 points, so 5000 dark ones are about 6.5
  // percent. Grey points count as neither green nor pink.
  return green > 50 && pink > 50 && dark > 5000;
}

// Wine answers from its memory for a tenth of a second, and only then asks the display where the cursor really is.
void PlaceCursor(int x, int y) {
  ASSERT_TRUE(Eventually([&] {
    SetCursorPos(x, y);
    Sleep(150);
    POINT cursor{};
    return GetCursorPos(&cursor) && cursor.x == x && cursor.y == y;
  }));
}

TEST(ScreensaverProgram, DrawsUntilTheMouseReallyMoves) {
  PlaceCursor(300, 300);
  const Screensaver first(L"/s --manual");
  const HWND window = AwaitWindow(nullptr, kWindowClass);
  ASSERT_TRUE(window);
  EXPECT_TRUE(Eventually(ScreenShowsTunnel));

  // Three pixels either way from 300, 300 must not count as a move, while the four pixels further
  // down must. SendMessageW returns only after the window has handled the message, so no wait is
  // needed.
  SetCursorPos(303, 297);
  SendMessageW(window, WM_MOUSEMOVE, 0, 0);
  SendMessageW(window, WM_LBUTTONUP, 0, 0);
  // A second instance leaves at once with 0 while the first keeps running.
  EXPECT_EQ(Screensaver(L"/s --manual").ExitCode(), 0u);
  SendMessageW(window, WM_NULL, 0, 0);
  EXPECT_TRUE(first.IsRunning());

  // While a full-screen window holds the pointer, that tenth of a second is all that a move lasts.
  Eventually([&] {
    SetCursorPos(304, 300);
    PostMessageW(window, WM_MOUSEMOVE, 0, 0);
    return !first.IsRunning();
  });
  EXPECT_EQ(first.ExitCode(), 0u);
}

TEST(ScreensaverProgram, AKeyEndsIt) {
  const Screensaver program(L"/s");
  // Posted rather than sent, so the test does not wait on a window that is closing.
  PostMessageW(AwaitWindow(nullptr, kWindowClass), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(program.ExitCode(), 0u);
}

TEST(ScreensaverProgram, ThePreviewIgnoresInputFollowsItsParentAndEndsWithIt) {
  platform::OwnedWindow pane(
      CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 152, 112, nullptr, nullptr, nullptr, nullptr));
  const Screensaver program(L"/p " + std::to_wstring(reinterpret_cast<std::uintptr_t>(pane.Get())));
  const HWND preview = AwaitWindow(pane.Get(), kWindowClass);
  ASSERT_TRUE(preview);

  PostMessageW(preview, WM_KEYDOWN, VK_ESCAPE, 0);
  MoveWindow(pane.Get(), 0, 0, 200, 150, FALSE);
  // The pane has no border, so its client width is the full 200. Following the resize also shows
  // that the Escape before it did not end the program.
  EXPECT_TRUE(Eventually([&] {
    RECT client;
    return GetClientRect(preview, &client) && client.right == 200;
  }));
  // Destroying the pane destroys the preview inside it, and the program must take that as its end.
  pane.Reset();
  EXPECT_EQ(program.ExitCode(), 0u);
}

TEST(ScreensaverProgram, ConfiguringShowsAMessageAndBadCommandLinesGiveTwo) {
  const Screensaver configure(L"/c");
  // #32770 is the class that Windows gives to dialogs, message boxes included.
  PostMessageW(AwaitWindow(nullptr, L"#32770", L"ZORV Screensaver"), WM_CLOSE, 0, 0);
  EXPECT_EQ(configure.ExitCode(), 0u);
  EXPECT_EQ(Screensaver(L"/x").ExitCode(), 2u);
  // A well-formed number that names no window, so the parser accepts it and the refusal comes
  // later.
  EXPECT_EQ(Screensaver(L"/p 12345678").ExitCode(), 2u);
}

}  // namespace
}  // namespace zorv::host::screensaver
