/*
 * Draws into memory surfaces and compares the pixels, either with values worked out by hand or
 * with a second surface drawn in a simpler way. Many of the tests set a clip of several parts
 * first, because the canvas writes pixels itself and has to honour the clip as GDI would. A fresh
 * surface is zero throughout, so a pixel that is not zero has been painted. The last test checks
 * colours alone and draws nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/render/gdi.h"
#include "host/render/glyphs.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"
#include "host/render/theme.h"
#include "host/render/ui_fonts.h"

namespace zorv::host {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A clip of two parts.
void ClipTo(HDC dc, const RECT& first, const RECT& second) {
  // The intersection narrows the fresh clip to the first rect, and the OR then adds the second.
  // Added to the full clip instead, the second would change nothing.
  IntersectClipRect(dc, first.left, first.top, first.right, first.bottom);
  const platform::OwnedRegion more(CreateRectRgnIndirect(&second));
  ExtSelectClipRgn(dc, more.Get(), RGN_OR);
}

TEST(Drawing, RoundedCornersAreSmoothAndLandWhereAskedThroughABuffer) {
  DibSurface surface;
  const RECT area{10, 10, 40, 30};
  // The buffer lives until the end of this statement and then copies itself to the surface, so the
  // pixels below are the final ones. An area away from the origin shows a wrong offset in that
  // copy.
  FillRounded(BufferedDc(surface.Ensure(50, 40), area).Get(), area, 8, kWhite);
  const auto level = [&](int x, int y) { return surface.Pixels()[y * 50 + x] & 0xFF; };
  EXPECT_EQ(level(10, 10), 0u);
  EXPECT_EQ(level(9, 20), 0u);
  EXPECT_EQ(level(10, 20), 255u);
  EXPECT_GT(level(12, 12), 0u);
  EXPECT_LT(level(12, 12), 255u);
  // The same pixel seen from the opposite corner: 10 + 39 - 12 = 37 and 10 + 29 - 12 = 27.
  EXPECT_EQ(level(37, 27), level(12, 12));
}

// Whoever lays something inside a frame goes by its parts to know that the two do not touch.
TEST(Drawing, ARoundedFrameTouchesOnlyItsParts) {
  struct Case {
    RECT rect;
    int radius, thickness;
  };
  // The last three are the awkward shapes: a line thicker than the radius, a radius of more than
  // half the width, and a rect of four by four pixels.
  const Case cases[] = {{{4, 4, 40, 30}, 3, 1},
                        {{4, 4, 40, 30}, 5, 2},
                        {{4, 4, 40, 30}, 1, 3},
                        {{4, 4, 12, 40}, 9, 1},
                        {{4, 4, 8, 8}, 3, 1}};
  for (const auto& [rect, radius, thickness] : cases) {
    SCOPED_TRACE(testing::Message() << radius << " " << thickness);
    DibSurface surface;
    FrameRounded(surface.Ensure(50, 50), rect, radius, kWhite, thickness);
    const std::array<RECT, 8> parts = RoundedFrameParts(rect, radius, thickness);
    int touched = 0;
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 50; ++x) {
        if (!surface.Pixels()[y * 50 + x]) continue;
        ++touched;
        EXPECT_TRUE(std::ranges::any_of(parts, [&](const RECT& part) { return Contains(part, {x, y}); }))
            << x << "," << y;
      }
    }
    // Without this, a frame that painted nothing would pass.
    EXPECT_GT(touched, 0);
  }
}

// Columns written row by row look as a fill of each in turn would, the later over the earlier, inside the clip.
TEST(Drawing, ColumnsPaintAsTheirFillsInTurnWithinTheClip) {
  // Column 3 comes twice, and the later blue has to win over the red.
  const PixelCanvas::Column columns[] = {
      {3, RGB(200, 0, 0)}, {17, RGB(0, 200, 0)}, {3, RGB(0, 0, 200)}, {30, RGB(9, 9, 9)}, {44, RGB(1, 2, 3)}};
  DibSurface expected, actual;
  for (DibSurface* surface : {&expected, &actual}) {
    const HDC dc = surface->Ensure(48, 20);
    ClipTo(dc, {0, 2, 20, 18}, {25, 0, 48, 9});
    PixelCanvas canvas(dc, {0, 0, 48, 20});
    if (surface == &actual) {
      canvas.FillColumns(1, 19, columns);
    } else {
      for (const auto& [x, color] : columns) canvas.Fill({x, 1, x + 1, 19}, color);
    }
  }
  EXPECT_TRUE(std::ranges::equal(expected.Pixels(), actual.Pixels()));
  EXPECT_EQ(actual.Pixels()[10 * 48 + 3], OpaquePixel(RGB(0, 0, 200)));
  // Both pixels lie inside a column but outside the clip: row 1 is above the first part, which
  // starts at 2, and row 12 is below the second, which ends at 9.
  EXPECT_EQ(actual.Pixels()[1 * 48 + 3], 0u);
  EXPECT_EQ(actual.Pixels()[12 * 48 + 30], 0u);
}

// A clip of more parts than a frame of plots usually has is read whole as well.
TEST(Drawing, ACanvasPaintsAllThatItsClipLeavesHoweverManyParts) {
  for (const int parts : {3, 60}) {
    SCOPED_TRACE(parts);
    DibSurface surface;
    const HDC dc = surface.Ensure(2 * parts + 4, 6);
    // Empties the clip, so that it ends up as just the columns added below: one pixel wide at even
    // x, in rows 1 to 4, with no two touching and so none merged.
    IntersectClipRect(dc, 0, 0, 0, 0);
    for (int part = 0; part < parts; ++part) {
      const platform::OwnedRegion column(CreateRectRgn(2 * part, 1, 2 * part + 1, 5));
      ExtSelectClipRgn(dc, column.Get(), RGN_OR);
    }
    PixelCanvas(dc, {0, 0, 2 * parts + 4, 6}).Fill({0, 0, 2 * parts + 4, 6}, kWhite);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 2 * parts + 4; ++x) {
        const bool inside = y >= 1 && y < 5 && x % 2 == 0 && x < 2 * parts;
        EXPECT_EQ(surface.Pixels()[y * (2 * parts + 4) + x] != 0, inside) << x << "," << y;
      }
    }
  }
}

// A canvas made within another paints just what one of its own would: the clip's parts that lie in both.
TEST(Drawing, ACanvasWithinAnotherPaintsWhatItsOwnWould) {
  const RECT outer{2, 1, 30, 15};
  // The inner rect lies within the outer, around it, partly over it, and wholly beside it, where
  // nothing may be painted.
  for (const RECT inner : {RECT{4, 3, 20, 12}, RECT{0, 0, 40, 20}, RECT{26, 10, 36, 18}, RECT{31, 0, 40, 5}}) {
    SCOPED_TRACE(testing::Message() << inner.left << "," << inner.top);
    DibSurface own, within;
    for (DibSurface* surface : {&own, &within}) {
      const HDC dc = surface->Ensure(40, 20);
      ClipTo(dc, {0, 0, 12, 20}, {16, 5, 40, 13});
      if (surface == &own) {
        RECT both{};
        IntersectRect(&both, &outer, &inner);
        PixelCanvas(dc, both).Fill({0, 0, 40, 20}, kWhite);
      } else {
        const PixelCanvas surrounding(dc, outer);
        PixelCanvas(surrounding, inner).Fill({0, 0, 40, 20}, kWhite);
      }
    }
    EXPECT_TRUE(std::ranges::equal(own.Pixels(), within.Pixels()));
  }
}

// Corners drawn through a clip of several parts are the corners drawn whole, cut by the clip.
TEST(Drawing, RoundedCornersUnderAClipOfPartsAreTheWholeOnesCut) {
  const RECT area{3, 2, 45, 30};
  DibSurface whole, cut;
  FillRoundedCorners(whole.Ensure(48, 32), area, 9, kWhite);
  const HDC dc = cut.Ensure(48, 32);
  ClipTo(dc, {0, 0, 8, 32}, {40, 4, 48, 27});
  FillRoundedCorners(dc, area, 9, kWhite);
  int lit = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 48; ++x) {
      // The same two parts as in ClipTo above, written out for one pixel.
      const bool clipped_in = x < 8 || (x >= 40 && y >= 4 && y < 27);
      const std::uint32_t pixel = cut.Pixels()[y * 48 + x];
      EXPECT_EQ(pixel, clipped_in ? whole.Pixels()[y * 48 + x] : 0u) << x << "," << y;
      lit += pixel != 0;
    }
  }
  EXPECT_GT(lit, 0);
}

// Drawn in any colour over anything, a text changes no pixel outside its ink, and drawn in a rect that ends below its
// ink it leaves what the full rect gives.
TEST(Drawing, ATextChangesNothingOutsideItsInk) {
  const HFONT font = CreateUiFonts(96).small;
  constexpr UINT kFormat = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  constexpr SIZE kBox{60, 40};
  const auto draw = [&](DibSurface& surface, std::wstring_view text, const RECT& rect) {
    const HDC dc = surface.Ensure(kBox.cx, kBox.cy);
    // The stripes alternate between a bright and a dark colour, so ink of the text's grey shows on
    // either.
    for (int y = 0; y < kBox.cy; ++y) FillSolid(dc, {0, y, kBox.cx, y + 1}, y % 2 ? RGB(250, 240, 10) : RGB(0, 30, 90));
    DrawTextClippedRaw(dc, text, rect, {font, RGB(128, 128, 128), kFormat});
  };
  const RECT whole{0, 0, kBox.cx, kBox.cy};
  for (const std::wstring_view text : {L"CPU 12", L"gjpqy", L"A rather long title that does not fit"}) {
    SCOPED_TRACE(testing::Message() << std::string(text.begin(), text.end()));
    const RECT ink = TextInk(font, text, kBox, kFormat);
    ASSERT_FALSE(IsEmpty(ink));
    DibSurface under, over, trimmed;
    draw(under, L"", whole);
    draw(over, text, whole);
    // Ends right at the bottom of the ink. A text placed by the height of its rect, or cut one row
    // early, would differ from the full drawing.
    draw(trimmed, text, {0, 0, kBox.cx, ink.bottom});
    for (int y = 0; y < kBox.cy; ++y) {
      for (int x = 0; x < kBox.cx; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * kBox.cx + x;
        if (over.Pixels()[at] != under.Pixels()[at]) EXPECT_TRUE(Contains(ink, {x, y})) << x << "," << y;
      }
    }
    EXPECT_TRUE(std::ranges::equal(over.Pixels(), trimmed.Pixels()));
  }
  EXPECT_GT(TextInk(font, L"gjpqy", kBox, kFormat).bottom, TextInk(font, L"CPU 12", kBox, kFormat).bottom);
  // Spaces leave no ink, and a box without width has no room for any.
  EXPECT_TRUE(IsEmpty(TextInk(font, L"   ", kBox, kFormat)));
  EXPECT_TRUE(IsEmpty(TextInk(font, L"CPU", {0, 40}, kFormat)));
}

TEST(Drawing, EveryGlyphHasAPicture) {
  DibSurface surface;
  const HDC dc = surface.Ensure(16, 16);
  // Starts at 1, so value 0 is not drawn. A glyph added after kMore is not covered until this
  // bound moves.
  for (int glyph = 1; glyph <= static_cast<int>(Glyph::kMore); ++glyph) {
    std::ranges::fill(surface.Pixels(), 0);
    DrawGlyph(dc, static_cast<Glyph>(glyph), {0, 0, 16, 16}, kWhite);
    EXPECT_GT(std::ranges::count_if(surface.Pixels(), [](std::uint32_t pixel) { return pixel != 0; }), 10) << glyph;
  }
}

TEST(Theme, DisplayModesKeepBrightnessAndForceDarkChrome) {
  constexpr COLORREF kColor = RGB(200, 100, 50);
  EXPECT_EQ(Theme{}.ApplyDisplayMode(kColor), kColor);
  // The grey is the colour's weighted brightness: 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124.2.
  // Mono mode and a saturation of 0 arrive at the same one.
  EXPECT_EQ(Theme{.displayMode = DisplayMode::kMono}.ApplyDisplayMode(kColor), RGB(124, 124, 124));
  EXPECT_EQ(Theme{.saturation = 0}.ApplyDisplayMode(kColor), RGB(124, 124, 124));
  const Theme amber{.dark = false, .displayMode = DisplayMode::kAmber};
  // Amber takes the first of the two colours, the one for dark, although the theme is set to
  // light.
  EXPECT_EQ(amber.ThemeColor(kColor, kWhite), amber.ApplyDisplayMode(kColor));
  EXPECT_EQ(Theme{.vfdText = VfdTextSetting::kAmber}.VfdHighlightColorOr(0), RGB(255, 219, 153));
}

}  // namespace
}  // namespace zorv::host
