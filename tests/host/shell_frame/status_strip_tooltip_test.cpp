/*
 * The strip's tooltips are checked by asking the live tooltip windows of this thread rather than
 * the strip's own records. Each test dresses a TestShell with German text and one troubled
 * provider, adds an Occupant to take room from the figures, and shows the shell at a chosen size.
 * The windows are then found by class name and by the strip their tools belong to. Both tests put
 * the settings they changed back at the end, as the tests that follow share the process.
 */
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/theme.h"
#include "host/render/translation.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

struct Tip {
  RECT rect;
  std::wstring text;
};

// What the strip's tooltips say, each asked of the strip as the tooltip asks when it shows.
std::vector<Tip> StripTooltips(HWND strip) {
  std::vector<Tip> tips;
  // Held in a std::function, so that its address can pass through the enumeration's single LPARAM
  // while it still captures the list and the strip.
  const std::function<void(HWND)> visit = [&](HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, std::ssize(name));
    if (std::wstring_view(name) != TOOLTIPS_CLASSW) return;
    const auto count = static_cast<UINT>(SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0));
    for (UINT i = 0; i < count; ++i) {
      // The control judges the structure by its size, so cbSize must be set before each request. A
      // tool that belongs to another window is passed over.
      TOOLINFOW tool = {.cbSize = sizeof(tool)};
      if (!SendMessageW(window, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool)) || tool.hwnd != strip) continue;
      // The notification goes straight to the strip, so no cursor has to hover and no tooltip has
      // to open. A strip that leaves lpszText null counts as saying nothing, and the words are
      // copied at once into the Tip.
      NMTTDISPINFOW request = {.hdr = {.hwndFrom = window, .idFrom = tool.uId, .code = TTN_GETDISPINFOW}};
      SendMessageW(strip, WM_NOTIFY, tool.uId, reinterpret_cast<LPARAM>(&request));
      tips.push_back({tool.rect, request.lpszText ? request.lpszText : L""});
    }
  };
  // The enumeration takes a plain function, which can capture nothing. It calls back before it
  // returns, so a pointer to the local visitor is good for the whole walk.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM visitor) {
        (*reinterpret_cast<const std::function<void(HWND)>*>(visitor))(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(const_cast<std::function<void(HWND)>*>(&visit)));
  return tips;
}

// Stands in for the lamps and recording controls at the strip's right end.
struct Occupant final : IStripItem {
  int Width(int dpi) const override { return ScaleForDpi(230, dpi); }
  void Paint(const PaintContext&, const RECT&) override {}
};

TEST(StatusStrip, AWarningWithoutRoomForItsWordsSaysThemInItsTooltip) {
  tests::TestShell shell;
  shell.settings.Change([](AppSettings& settings) { settings.applicationLanguage = "de"; });
  const auto snapshot = core::MakeSystemSnapshot();
  snapshot->providerStatus = {{.providerId = "windows.sessions", .state = core::ProviderState::kUnavailable}};
  shell.snapshots.InstallFixture(snapshot);
  // Fetched after the language has changed, so that the words are the ones the strip would show in
  // German.
  const std::wstring warning = TranslateText(L"Native providers reporting issues");
  Occupant occupant;
  shell.strip.AddItem(StripSlot::kRecording, occupant);

  // One shell is shown at both sizes, the wide one first, so the tooltip must also appear when a
  // strip that had room loses it.
  for (const SIZE size : {SIZE{1340, 783}, SIZE{704, 481}}) {  // the client areas of the normal and the small window
    SCOPED_TRACE(size.cx);
    shell.Show(PageIndex::kSummary, size);
    const std::optional<RECT> shown = shell.strip.StatusItemRect(StatusItem::kProviderHealth);
    ASSERT_TRUE(shown);
    std::optional<Tip> tip;
    // A tooltip is matched to the warning by its rectangle alone, which must equal the figure's on
    // all four sides.
    for (const Tip& candidate : StripTooltips(shell.strip.Window())) {
      if (candidate.rect == *shown) tip = candidate;
    }
    // At 1340 the warning has room for its words and must have no tooltip. At 704 it is cut, and
    // the tooltip must carry the whole text.
    if (size.cx > 1000) {
      EXPECT_FALSE(tip) << "its words are there to read";
    } else {
      ASSERT_TRUE(tip);
      EXPECT_EQ(tip->text, warning);
    }
  }
  shell.settings.Change([](AppSettings& settings) { settings.applicationLanguage = ""; });
}

// The window that shows the strip's tooltips.
HWND StripTooltipWindow(HWND strip) {
  // Carries the strip into the callback and the window found back out, as one parameter is all the
  // callback gets.
  struct Search {
    HWND strip, found = nullptr;
  } search{strip};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM parameter) {
        auto& search = *reinterpret_cast<Search*>(parameter);
        wchar_t name[64] = {};
        GetClassNameW(window, name, std::ssize(name));
        TOOLINFOW tool = {.cbSize = sizeof(tool)};
        // Asking for the tool at index 0 is enough to tell whose tooltip it is, and the request
        // fails for a tooltip without tools. The window looked for is therefore found only while
        // the strip has a tool in it.
        if (std::wstring_view(name) == TOOLTIPS_CLASSW && SendMessageW(window, TTM_ENUMTOOLSW, 0, LPARAM(&tool)) &&
            tool.hwnd == search.strip)
          search.found = window;
        // FALSE ends the enumeration at the first match.
        return search.found ? FALSE : TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Beside a dark theme, the system's colours would light it up.
TEST(StatusStrip, TooltipsTakeTheColoursOfTheThemeInEffect) {
  tests::TestShell shell;
  shell.settings.Change([](AppSettings& settings) {
    settings.applicationLanguage = "de";
    settings.theme = ThemeSetting::kLight;
  });
  const auto snapshot = core::MakeSystemSnapshot();
  snapshot->providerStatus = {{.providerId = "windows.sessions", .state = core::ProviderState::kUnavailable}};
  shell.snapshots.InstallFixture(snapshot);
  Occupant occupant;
  shell.strip.AddItem(StripSlot::kRecording, occupant);
  shell.Show(PageIndex::kSummary, {704, 481});

  // The shell starts out light, so each of the three steps is a real change, and dark is reached
  // both from the start and after a return to light.
  for (const ThemeSetting theme : {ThemeSetting::kDark, ThemeSetting::kLight, ThemeSetting::kDark}) {
    shell.settings.Change([](AppSettings& settings, ThemeSetting chosen) { settings.theme = chosen; }, theme);
    // Looked up again after each change, so the test does not rely on the window outliving a
    // change of theme.
    const HWND tooltip = StripTooltipWindow(shell.strip.Window());
    ASSERT_TRUE(tooltip) << "a cut warning has one";
    {
      RECT w, c;
      GetWindowRect(tooltip, &w);
      GetClientRect(tooltip, &c);
      printf("DEBUG style %lx ex %lx window %ld client %ld frame %06lx\n", GetWindowLongW(tooltip, GWL_STYLE),
             GetWindowLongW(tooltip, GWL_EXSTYLE), w.right - w.left, c.right,
             (unsigned long)GetSysColor(COLOR_WINDOWFRAME));
    }
    // Windows tells every top-level window of a change of its colours or visual style, the tooltip included.
    for (const UINT news : {0u, UINT{WM_SYSCOLORCHANGE}, UINT{WM_THEMECHANGED}}) {
      // The first pass, 0, sends nothing and checks the colours as the change of theme left them.
      // The other two check that they survive the system's messages, on which a control may take
      // up its default colours again.
      SCOPED_TRACE(news);
      if (news) SendMessageW(tooltip, news, 0, 0);
      EXPECT_EQ(static_cast<COLORREF>(SendMessageW(tooltip, TTM_GETTIPBKCOLOR, 0, 0)), CurrentTheme().RaisedColor());
      EXPECT_EQ(static_cast<COLORREF>(SendMessageW(tooltip, TTM_GETTIPTEXTCOLOR, 0, 0)), CurrentTheme().TextColor());
    }
    // Shown, as over a cut figure: its border is the theme's too, not the system's.
    SetWindowPos(tooltip, HWND_TOPMOST, 40, 40, 160, 24, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // RDW_UPDATENOW has the frame and the inside painted before the call returns, so the pixels
    // read below are finished ones.
    RedrawWindow(tooltip, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // With the frame included, (0, 0) is the corner of the window and not of its client area. In a
    // window of 160 × 24 the opposite corner is (159, 23), and (80, 2) lies just inside the top
    // border.
    const WindowDc shown(tooltip, WindowDc::kWithFrame);
    EXPECT_EQ(GetPixel(shown.Get(), 0, 0), CurrentTheme().BorderColor());
    EXPECT_EQ(GetPixel(shown.Get(), 159, 23), CurrentTheme().BorderColor());
    EXPECT_EQ(GetPixel(shown.Get(), 80, 2), CurrentTheme().RaisedColor());
    ShowWindow(tooltip, SW_HIDE);
  }
  shell.settings.Change([](AppSettings& settings) {
    settings.applicationLanguage = "";
    settings.theme = ThemeSetting::kSystem;
  });
}

}  // namespace
}  // namespace zorv::host
