#include "host/shell/status_figures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/translation.h"
#include "host/render/ui_fonts.h"
#include "tests/support/full_machine.h"

namespace zorv::host {
namespace {

// The strip's room for its figures at 96 DPI, beside the recording controls and a lamp or two.
constexpr int kRoomOfTheSmallWindow = 436;    // 720 × 520
constexpr int kRoomOfTheNormalWindow = 1072;  // 1356 × 822

StatusStripRoom RoomOf(int width) {
  const UiFonts& fonts = CreateUiFonts(USER_DEFAULT_SCREEN_DPI);
  return {.width = width, .gap = 18, .glyph = 19, .measure = [&fonts](std::wstring_view text, bool smaller) {
            return static_cast<int>(MeasureText(smaller ? fonts.body85 : fonts.body, text).cx);
          }};
}

std::shared_ptr<core::SystemSnapshot> MachineWithTroubledProvider() {
  auto snapshot = tests::MakeFullMachineSnapshot();
  snapshot->providerStatus = {{.providerId = "windows.sessions", .state = core::ProviderState::kUnavailable}};
  return snapshot;
}

bool Shows(const FittedStatusFigures& fitted, std::optional<StatusItem> item) {
  for (std::size_t i = 0; i < fitted.figures.size(); ++i) {
    if (fitted.figures[i].item == item && fitted.widths[i] > 0) return true;
  }
  return false;
}

// Whatever the room, no figure of a snapshot that is no longer current is shown without a stale mark, its own or the
// one before them all. The address gives way only once the marks have become one and the font has become smaller.
TEST(StatusFigures, GiveWayInOrderAndNeverHideThatTheyAreStale) {
  const auto snapshot = MachineWithTroubledProvider();
  for (const char* language : {"", "de", "es", "fr", "nl", "cs", "zh-Hans", "zh-Hant"}) {
    SetUiLanguage(language);
    const std::wstring mark = TranslateText(L" (stale)"), stale = TranslateText(L"Stale");
    for (int width = 300; width <= kRoomOfTheNormalWindow; width += 10) {
      SCOPED_TRACE(testing::Message() << language << " " << width);
      const FittedStatusFigures fitted = FitStatusFigures(*snapshot, true, RoomOf(width));
      ASSERT_EQ(fitted.widths.size(), fitted.figures.size());
      const bool one_mark = fitted.figures.front().warning && fitted.figures.front().text == stale;
      if (one_mark) EXPECT_GT(fitted.widths.front(), 0);
      for (std::size_t i = 0; i < fitted.figures.size(); ++i) {
        const StatusFigure& figure = fitted.figures[i];
        if (figure.warning || figure.item || fitted.widths[i] == 0) continue;
        EXPECT_TRUE(one_mark || figure.text.ends_with(mark)) << figure.text;
      }
      if (!Shows(fitted, StatusItem::kIpAddress)) EXPECT_TRUE(one_mark && fitted.smaller);
    }
  }
  SetUiLanguage("");
}

// There the stale marks used to push the address out. Only a warning, which keeps its sign, goes before it.
TEST(StatusFigures, KeepTheAddressBesideTheStaleMarksInTheSmallWindow) {
  const auto healthy = tests::MakeFullMachineSnapshot();
  const auto troubled = MachineWithTroubledProvider();
  for (const char* language : {"", "de", "es", "fr", "nl", "cs", "zh-Hans", "zh-Hant"}) {
    SCOPED_TRACE(language);
    SetUiLanguage(language);
    for (const bool stale : {false, true}) {
      EXPECT_TRUE(Shows(FitStatusFigures(*healthy, stale, RoomOf(kRoomOfTheSmallWindow)), StatusItem::kIpAddress));
      EXPECT_TRUE(
          Shows(FitStatusFigures(*troubled, stale, RoomOf(kRoomOfTheSmallWindow)), StatusItem::kProviderHealth));
    }
    const FittedStatusFigures roomy = FitStatusFigures(*troubled, true, RoomOf(kRoomOfTheNormalWindow));
    EXPECT_FALSE(roomy.smaller || roomy.figures.front().warning) << "each figure has its own mark where there is room";
  }
  SetUiLanguage("");
}

}  // namespace
}  // namespace zorv::host
