#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "host/render/dpi.h"
#include "host/render/rect.h"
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
  const std::function<void(HWND)> visit = [&](HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, std::ssize(name));
    if (std::wstring_view(name) != TOOLTIPS_CLASSW) return;
    const auto count = static_cast<UINT>(SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0));
    for (UINT i = 0; i < count; ++i) {
      TOOLINFOW tool = {.cbSize = sizeof(tool)};
      if (!SendMessageW(window, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool)) || tool.hwnd != strip) continue;
      NMTTDISPINFOW request = {.hdr = {.hwndFrom = window, .idFrom = tool.uId, .code = TTN_GETDISPINFOW}};
      SendMessageW(strip, WM_NOTIFY, tool.uId, reinterpret_cast<LPARAM>(&request));
      tips.push_back({tool.rect, request.lpszText ? request.lpszText : L""});
    }
  };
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
  const std::wstring warning = TranslateText(L"Native providers reporting issues");
  Occupant occupant;
  shell.strip.AddItem(StripSlot::kRecording, occupant);

  for (const SIZE size : {SIZE{1340, 783}, SIZE{704, 481}}) {  // the client areas of the normal and the small window
    SCOPED_TRACE(size.cx);
    shell.Show(PageIndex::kSummary, size);
    const std::optional<RECT> shown = shell.strip.StatusItemRect(StatusItem::kProviderHealth);
    ASSERT_TRUE(shown);
    std::optional<Tip> tip;
    for (const Tip& candidate : StripTooltips(shell.strip.Window())) {
      if (candidate.rect == *shown) tip = candidate;
    }
    if (size.cx > 1000) {
      EXPECT_FALSE(tip) << "its words are there to read";
    } else {
      ASSERT_TRUE(tip);
      EXPECT_EQ(tip->text, warning);
    }
  }
  shell.settings.Change([](AppSettings& settings) { settings.applicationLanguage = ""; });
}

}  // namespace
}  // namespace zorv::host
