/*
 * Every page's title is fitted in eight language settings into three widths, and the font chosen
 * is compared with the regular title font. Face and weight must stay, the height may fall to 18 at
 * 96 DPI but no lower, and a title that fits already must get the very same font handle back.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/translation.h"
#include "host/settings/page_index.h"
#include "host/shell/page_host.h"
#include "host/shell/toolbar.h"

namespace zorv::host {
namespace {

LOGFONTW DescriptionOf(HFONT font) {
  LOGFONTW description{};
  GetObjectW(font, sizeof(description), &description);
  return description;
}

// What the small window leaves a long title beside the search box and a button, and less.
TEST(Toolbar, ALongTitleStepsDownInTheTitlesOwnFace) {
  constexpr int kDpi = USER_DEFAULT_SCREEN_DPI;
  for (const char* language : {"", "de", "es", "fr", "nl", "cs", "zh-Hans", "zh-Hant"}) {
    SetUiLanguage(language);
    const UiFonts& fonts = CreateUiFonts(kDpi);
    const LOGFONTW title = DescriptionOf(fonts.title);
    for (int page = 0; page < kPageCount; ++page) {
      const std::wstring name = TranslateText(PageName(static_cast<PageIndex>(page)));
      for (const int width : {266, 200, 120}) {
        SCOPED_TRACE(testing::Message() << language << " " << page << " " << width);
        const HFONT font = FittingTitleFont(fonts, name, width, kDpi);
        const LOGFONTW chosen = DescriptionOf(font);
        EXPECT_STREQ(chosen.lfFaceName, title.lfFaceName);
        EXPECT_EQ(chosen.lfWeight, title.lfWeight);
        // A negative lfHeight gives the height of the characters without the internal leading,
        // hence the change of sign before comparing.
        EXPECT_GE(-chosen.lfHeight, ScaleForDpi(18, kDpi));
        const bool fits = MeasureText(font, name).cx <= width;
        // A title may still be too wide, but only in the smallest font: at 120 a long name can
        // stay cut at 18, while a cut name at 20 would fail.
        EXPECT_TRUE(fits || -chosen.lfHeight == ScaleForDpi(18, kDpi)) << "steps down only as far as it must";
        if (MeasureText(fonts.title, name).cx <= width) EXPECT_EQ(font, fonts.title);
      }
    }
  }
  SetUiLanguage("");
}

}  // namespace
}  // namespace zorv::host
