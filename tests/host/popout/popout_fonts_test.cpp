#include "host/popout/popout_fonts.h"

#include <gtest/gtest.h>

#include "host/render/gdi.h"

namespace zorv::host {
namespace {

TEST(PopoutFonts, ATextIsDrawnInAFaceThatHasAllItsCharacters) {
  for (const int dpi : {96, 144}) {
    PopoutFonts fonts(ClassicSkin(), dpi);
    for (const wchar_t* text : {L"↑ 2.74 MB/s", L"↓ —", L"74.8 °C", L"R: 58.1 MB/s"}) {
      EXPECT_TRUE(FontHasGlyphs(fonts.FittingFont(PopoutFontSlot::kAuxLine, text, 200), text)) << text;
    }
    // A text that the slot's own face can draw keeps it.
    EXPECT_EQ(fonts.FittingFont(PopoutFontSlot::kAuxLine, L"W: 9.73 MB/s", 200),
              fonts.GetPopoutFont(PopoutFontSlot::kAuxLine));
    // So does one that the symbol face cannot draw either, which font linking draws in the slot's face.
    for (const wchar_t* caption : {L"\x7F51\x7EDC", L"A \xE000"}) {
      const HFONT chosen = fonts.FittingFont(PopoutFontSlot::kAuxCaption, caption, 200);
      EXPECT_TRUE(chosen == fonts.GetPopoutFont(PopoutFontSlot::kAuxCaption) || FontHasGlyphs(chosen, caption));
    }
  }
}

TEST(FontHasGlyphs, TellsABoxFromACharacter) {
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_TRUE(FontHasGlyphs(font, L""));
  EXPECT_TRUE(FontHasGlyphs(font, L"Plain text 0.0%"));
  EXPECT_FALSE(FontHasGlyphs(font, L"A \xE000"));  // a private-use character, which no text face has
}

}  // namespace
}  // namespace zorv::host
