/*
 * Renders grids, lines, LED meters and digits into bitmaps and judges them by their pixels.
 * Several tests paint a reference into expected_ and a variant into actual_, both blanked to the
 * same background, and bound the largest difference between color channels; others read single
 * pixels or rows. PaintScene draws one mixed scene for tests that vary clip, origin or bitmap
 * layout.
 */
#include "host/render/graph_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/render/gdi.h"
#include "host/render/led_glyphs.h"
#include "host/render/led_meter.h"
#include "host/render/led_text.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr RECT kArea{0, 0, 200, 120};
constexpr COLORREF kBackground = RGB(30, 30, 30), kInk = RGB(0, 200, 255);

// The area series runs from x -500 to 260 over a width of 200, so it is cut at both sides. The
// meter is new in each call, so no animation carries over between paintings.
void PaintScene(HDC dc) {
  const PaintContext context{dc};
  const GraphSeries series{{{{-500, 80}, {40, 20}, {41, 100}, {120, 60}, {260, 70}}}, GraphPoint{198, 66}, true};
  DrawGraphGrid(context, kArea, MakeGraphTimeAxis(900'000'000'000, 62'500'000, true, 15), kBackground, RGB(70, 70, 70));
  DrawGraphArea(context, series, kArea, 2, 6, 0.6f, 1);
  DrawGraphSeries(context, {{{{0, 5}, {90, 50}, {199, 8}}}}, kArea, {2, kInk, LineDash::kDash});
  LedMeterAnimation meter;
  PaintLedBarMeter(context, {10, 100, 190, 112}, meter, 50, {kInk, RGB(0, 30, 40)});
  DrawLedDigits(context, L"42", {150, 30}, {.lit = kInk, .glow = 0.6f});
}

class GraphDrawingTest : public testing::Test {
 protected:
  static HDC Blank(DibSurface& surface) {
    FillSolid(surface.Ensure(Width(kArea), Height(kArea)), kArea, kBackground);
    return surface.Dc();
  }

  int LargestDifference() {
    int largest = 0;
    const auto expected = std::as_bytes(expected_.Pixels()), actual = std::as_bytes(actual_.Pixels());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Skips the fourth byte of each pixel, which holds no color in a 32-bit bitmap. Channels are
      // not summed, so a pixel off by 1, 0 and 9 counts as 9.
      if (i % 4 != 3) largest = std::max(largest, std::abs(int(expected[i]) - int(actual[i])));
    }
    return largest;
  }

  DibSurface expected_, actual_;
};

// A flat stretch of history is drawn as one segment, which looks as its many short ones did; a small step is kept.
TEST_F(GraphDrawingTest, PointsOnTheLineAreLeftOutAndNoOtherIs) {
  std::vector<GraphPoint> many;
  for (float x = 0; x <= 200; x += 1.7f) many.push_back({x, 40.5f});
  DrawGraphSeriesGlow({Blank(actual_)}, {{many}}, kArea, {2, kInk}, 0, 0.6f);
  // The steps of 1.7 end near 198.9, not at 200, so the reference line has to end at the last
  // point too.
  DrawGraphSeriesGlow({Blank(expected_)}, {{{{0, 40.5f}, {many.back().x, 40.5f}}}}, kArea, {2, kInk}, 0, 0.6f);
  EXPECT_LE(LargestDifference(), 1);

  // Point 60, near x 102, leaves the line by half a pixel. The reference is still the straight
  // line, so a large difference shows that the point was kept.
  many[60].y += 0.5f;
  DrawGraphSeriesGlow({Blank(actual_)}, {{many}}, kArea, {2, kInk}, 0, 0.6f);
  EXPECT_GT(LargestDifference(), 10);
}

// A line visits only the pixels to which each of its segments may be nearest. Drawn as separate runs, each segment
// visits all pixels within its reach, so any pixel that the line leaves out shows.
TEST_F(GraphDrawingTest, AJointedLineLooksAsItsSegmentsDrawnOneByOne) {
  std::vector<GraphPoint> jagged;
  unsigned seed = 7;
  // Steps grow by a factor of 1.6 from 0.3 to about 20.6 and start over, so very short and long
  // segments meet. The fixed seed gives the same line in each run.
  for (float x = -10, step = 0.3f; x < 210; x += step, step = step > 15 ? 0.3f : step * 1.6f) {
    seed = seed * 1103515245 + 12345;
    jagged.push_back({x, 10 + static_cast<float>(seed >> 16 & 1023) / 10.24f});
  }
  const struct {
    const char* shape;
    std::vector<GraphPoint> points;
  } lines[] = {
      {"jagged, with steps from short to long", jagged},
      {"straight up and down", {{20, 100}, {20, 10}, {60, 10}, {60, 110}, {61, 110}, {61, 50}}},
      {"back and forth", {{10, 60}, {150, 40}, {40, 50}, {190, 30}, {190.0001f, 30}, {195, 90}}},
      {"sharp turns", {{0, 118}, {100, 2}, {101, 118}, {102, 5}, {198, 110}}},
  };
  for (const auto& [shape, points] : lines) {
    GraphSeries apart;
    for (std::size_t i = 1; i < points.size(); ++i) apart.runs.push_back({points[i - 1], points[i]});
    DrawGraphSeriesGlow({Blank(actual_)}, {{points}}, kArea, {2, kInk}, 0, 0.6f);
    DrawGraphSeriesGlow({Blank(expected_)}, apart, kArea, {2, kInk}, 0, 0.6f);
    EXPECT_LE(LargestDifference(), 1) << shape;
  }
}

TEST_F(GraphDrawingTest, AStrokeIsSolidWithSmoothEdgesAndItsGlowFadesAway) {
  const HDC dc = Blank(actual_);
  // Two wide and centred on 20.5, the stroke covers 19.5 to 21.5: all of row 20, half of row 21
  // and none of row 22. Half of blue 255 over 30 gives 142.
  DrawGraphSeries({dc}, {{{{0, 20.5f}, {200, 20.5f}}}}, kArea, {2, kInk});
  EXPECT_EQ(GetPixel(dc, 50, 20), kInk);
  EXPECT_NEAR(GetBValue(GetPixel(dc, 50, 21)), (255 + 30) / 2, 3);
  EXPECT_EQ(GetPixel(dc, 50, 22), kBackground);

  DrawGraphSeriesGlow({dc}, {{{{0, 60}, {200, 60}}}}, kArea, {2, kInk}, 0, 0.6f);
  for (int y = 60; y < 67; ++y) EXPECT_GT(GetBValue(GetPixel(dc, 50, y)), GetBValue(GetPixel(dc, 50, y + 1))) << y;
  EXPECT_EQ(GetPixel(dc, 50, 72), kBackground);
}

TEST_F(GraphDrawingTest, RepaintingInPartsLeavesNoSeamsAndTouchesNothingElse) {
  PaintScene(Blank(expected_));
  const HDC dc = Blank(actual_);
  constexpr RECT kHole{37, 15, 153, 105};
  {
    // The exclusion must end with this block. If it still held, the second pass, clipped to the
    // hole, could draw nothing.
    const ScopedDcState state(dc, kArea);
    ExcludeClipRect(dc, kHole.left, kHole.top, kHole.right, kHole.bottom);
    PaintScene(dc);
  }
  EXPECT_EQ(GetPixel(dc, 40, 22), kBackground);
  const ScopedDcState state(dc, kHole);
  PaintScene(dc);
  EXPECT_LE(LargestDifference(), 1);
}

// A grid that fills its plot in the pass that draws its lines leaves what a fill before the grid would, also where the
// clip cuts through the plot, its corners and its lines.
TEST_F(GraphDrawingTest, AGridThatFillsItsPlotLooksAsAFillUnderTheGrid) {
  const GraphTimeAxis axis = MakeGraphTimeAxis(900'000'000'000, 62'500'000, true, 15);
  constexpr RECT kPlot{13, 7, 187, 111};
  constexpr COLORREF kPlotColor = RGB(10, 40, 60), kGrid = RGB(70, 70, 70);
  struct Case {
    int radius;
    RECT clip, hole;
  };
  const Case cases[] = {{0, kArea, {}}, {5, kArea, {}}, {5, {9, 0, 120, 60}, {}}, {5, kArea, {60, 30, 140, 115}}};
  for (const Case& test : cases) {
    // One way fills the whole plot and draws the grid over it. The other fills only the corners
    // and hands the remaining parts to DrawGraphGrid, which fills them as it draws. A gap between
    // the two would show the background.
    const auto paint = [&](DibSurface& surface, bool in_one_pass) {
      const HDC dc = Blank(surface);
      const ScopedDcState state(dc, test.clip);
      ExcludeClipRect(dc, test.hole.left, test.hole.top, test.hole.right, test.hole.bottom);
      if (!in_one_pass) {
        FillRounded(dc, kPlot, test.radius, kPlotColor);
        return DrawGraphGrid(PaintContext{dc}, kPlot, axis, kPlotColor, kGrid);
      }
      FillRoundedCorners(dc, kPlot, test.radius, kPlotColor);
      DrawGraphGrid(PaintContext{dc}, kPlot, axis, kPlotColor, kGrid, RoundedFillParts(kPlot, test.radius));
    };
    paint(expected_, false);
    paint(actual_, true);
    EXPECT_EQ(LargestDifference(), 0) << "radius " << test.radius << ", clip from " << test.clip.left;
  }
}

// The time lines of a plot depend on its width alone: plots of one width have them in the same places, whatever was
// drawn before.
TEST_F(GraphDrawingTest, APlotHasTheTimeLinesOfItsWidthWhereverItLies) {
  const GraphTimeAxis axis = MakeGraphTimeAxis(900'000'000'000, 62'500'000, true, 15);
  const auto grid = [&](HDC dc, const RECT& plot) { DrawGraphGrid(PaintContext{dc}, plot, axis, kBackground, kInk); };
  const auto row_of = [](DibSurface& surface, const RECT& plot) {
    // Rows follow each other without padding, the top one first, so the row of kLeft starts at (4
    // + 1) * 200 + 4 = 1004.
    const auto pixels = surface.Pixels().subspan((plot.top + 1) * Width(kArea) + plot.left, Width(plot));
    return std::vector(pixels.begin(), pixels.end());
  };
  constexpr RECT kLeft{4, 4, 74, 40}, kRight{120, 60, 190, 96}, kNarrow{80, 4, 108, 40};
  const HDC dc = Blank(actual_);
  grid(dc, kLeft);
  grid(dc, kNarrow);
  grid(dc, kRight);
  EXPECT_EQ(row_of(actual_, kLeft), row_of(actual_, kRight));

  const HDC other = Blank(expected_);
  // Five other widths go first here, while the first surface had only kLeft before kNarrow, so
  // state left by earlier plots would show as a difference.
  for (const int width : {30, 40, 50, 60, 70}) grid(other, RectAt(0, 50, width, 30));
  grid(other, kNarrow);
  EXPECT_EQ(row_of(actual_, kNarrow), row_of(expected_, kNarrow));
  const std::vector left = row_of(actual_, kLeft);
  EXPECT_NE(row_of(actual_, kNarrow), std::vector(left.end() - Width(kNarrow), left.end()));
}

TEST_F(GraphDrawingTest, FollowsTheOriginOfItsContext) {
  PaintScene(Blank(expected_));
  const HDC dc = Blank(actual_);
  // The three parts tile the area without overlap. The second starts at x 77, so a painter that
  // took scene coordinates for buffer coordinates would draw in the wrong place.
  for (const RECT& part : {RECT{0, 0, 77, 120}, RECT{77, 0, 200, 51}, RECT{77, 51, 200, 120}}) {
    const BufferedDc buffer(dc, part);
    FillSolid(buffer.Get(), part, kBackground);
    PaintScene(buffer.Get());
  }
  EXPECT_LE(LargestDifference(), 1);
}

TEST_F(GraphDrawingTest, LooksTheSameOnABitmapThatIsUpsideDown) {
  PaintScene(Blank(expected_));
  // A positive height makes the bottom line the first in memory. BitBlt later brings the picture
  // into the other order for the comparison.
  const BITMAPINFO bottom_up{{sizeof(BITMAPINFOHEADER), Width(kArea), Height(kArea), 1, 32, BI_RGB}};
  void* bits = nullptr;
  const platform::OwnedBitmap bitmap(CreateDIBSection(nullptr, &bottom_up, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Declared after the bitmap and so destroyed before it, as a bitmap cannot be deleted while a DC
  // has it selected.
  const platform::OwnedDc dc(CreateCompatibleDC(nullptr));
  SelectObject(dc.Get(), bitmap.Get());
  FillSolid(dc.Get(), kArea, kBackground);
  PaintScene(dc.Get());
  BitBlt(Blank(actual_), 0, 0, Width(kArea), Height(kArea), dc.Get(), 0, 0, SRCCOPY);
  EXPECT_LE(LargestDifference(), 4);
}

TEST_F(GraphDrawingTest, OnlyAMeterOnScreenMovesAndAsksForFrames) {
  std::vector<RECT> moving;
  const PaintContext on_screen{.dc = Blank(actual_), .moving = &moving};
  constexpr RECT kMeter{0, 0, 98, 10};
  LedMeterAnimation meter;
  PaintLedBarMeter(on_screen, kMeter, meter, 10, {kInk});
  PaintLedBarMeter({actual_.Dc()}, kMeter, meter, 90, {kInk});
  EXPECT_TRUE(moving.empty());
  // One full cell is the 10 percent of the first painting, so the painting at 90 without a moving
  // list left the animation alone.
  EXPECT_EQ(std::ranges::count(meter.Cells(), 1.0), 1);
  PaintLedBarMeter(on_screen, kMeter, meter, 90, {kInk});
  ASSERT_EQ(moving.size(), 1u);
  EXPECT_TRUE(moving.front() == kMeter);
}

TEST(LedGlyphs, CoverAsciiAndFallBackToThePlainLetter) {
  for (wchar_t character = L' '; character <= L'~'; ++character) EXPECT_TRUE(HasLedGlyph(character)) << int{character};
  EXPECT_EQ(LedGlyphFor(L'č'), LedGlyphFor(L'c'));
  EXPECT_FALSE(HasLedGlyph(L'中'));
}

}  // namespace
}  // namespace zorv::host
