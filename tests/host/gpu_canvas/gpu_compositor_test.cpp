/*
 * Paints the same shapes once through a GpuRecording and once with GDI alone, and compares the two
 * pictures. Compose attaches the recording to the back buffer, runs the painter and gives both to
 * the compositor; DifferenceFromGdi then reads the composed picture back and paints its own copy
 * with no recording attached. One compositor serves the whole suite and keeps its picture from
 * frame to frame, which the test of partial frames relies on. The back buffer and the recording
 * are new for each test.
 */
#include "host/render/gpu_compositor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "host/render/directx_renderer.h"
#include "host/render/disk_shapes.h"
#include "host/render/gauge_dial.h"
#include "host/render/gpu_text.h"
#include "host/render/graph_drawing.h"
#include "host/render/led_meter.h"
#include "host/render/led_text.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"
#include "tests/host/gpu_canvas/composed_picture.h"

namespace zorv::host {
namespace {

constexpr RECT kAll{0, 0, 300, 200};
constexpr SIZE kSize{kAll.right, kAll.bottom};
constexpr COLORREF kBackdrop = RGB(20, 24, 28), kWhite = RGB(255, 255, 255), kGreen = RGB(40, 220, 90);
using Painter = std::function<void(const PaintContext&)>;

// A curve of 26 points, 12 pixels apart. Its height runs between 10 and 190, so it stays inside
// the 200 pixels of the picture, and another phase makes it cross its neighbours.
GraphSeries Wave(float phase) {
  GraphSeries series{.runs = {{}}, .marker = GraphPoint{290, 77.3f}, .smooth = true};
  for (int x = 0; x <= 300; x += 12)
    series.runs[0].push_back({static_cast<float>(x), 100 + 90 * std::sin(phase + x / 17.0f)});
  return series;
}

// Eight graphs share one plot: an area, a dashed line and, for i from 1 to 6, six glowing lines.
void PaintGraphs(const PaintContext& context) {
  const RECT plot = Inset(kAll, 6, 6);
  DrawGraphArea(context, Wave(0), plot, 2, 6, 1, 1);
  DrawGraphSeries(context, Wave(0.5f), plot, {2, kWhite, LineDash::kDash}, 6);
  for (int i = 1; i < 7; ++i) DrawGraphSeriesGlow(context, Wave(i), plot, {3, RGB(200, 40 * i, 90)}, 0, 0.6f);
}

// The order matters: GDI shapes cover the first graphs, and the last graph covers the shapes. A
// recording that put all graphs above or below the GDI drawing would show a different picture. The
// filled box ends at 320, past the right edge at 300.
void PaintOverGraphs(const PaintContext& context) {
  PaintGraphs(context);
  FillRounded(context.dc, {100, 60, 320, 120}, 8, RGB(0, 0, 160));
  FrameRounded(context.dc, Inset(kAll, 6, 6), 4, kWhite);
  DrawTextClippedRaw(context.dc, L"Above the graphs", {20, 70, 280, 110}, {context.fonts.heading, kWhite});
  DrawGraphSeries(context, Wave(2.5f), kAll, {2, kGreen});
}

class GpuCompositorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { compositor = GpuCompositor::Create(); }
  static void TearDownTestSuite() { compositor.reset(); }
  // An assertion that fails here keeps the test body from running with a null compositor.
  void SetUp() override { ASSERT_TRUE(compositor); }

  // The backdrop comes first, so nothing from an earlier frame shows through within the clip
  // region.
  static void Paint(DibSurface& surface, const Painter& painter) {
    FillSolid(surface.Dc(), kAll, kBackdrop);
    painter({surface.Dc()});
  }

  void Compose(const Painter& painter, const std::vector<RECT>& dirty = {kAll}, std::optional<HdrLevels> hdr = {}) {
    const HDC dc = back_buffer.Ensure(kSize.cx, kSize.cy);
    const ScopedDcState state(dc, {});
    // The parts are joined into one clip region, which keeps GDI inside the same rectangles that
    // the recording is given.
    for (const RECT& rect : dirty)
      ExtSelectClipRgn(dc, platform::OwnedRegion(CreateRectRgnIndirect(&rect)).Get(), RGN_OR);
    recording.Restart(dirty);
    // Must be in place before the painter runs. The last argument tells the recording whether this
    // is an HDR frame, which decides how text is taken.
    const GpuRecording::Scope scope(recording, dc, hdr.has_value());
    Paint(back_buffer, painter);
    // On failure this leaves only Compose, and the calling test goes on.
    ASSERT_TRUE(compositor->Compose(back_buffer, recording, hdr));
  }

  // Call it after Compose has returned: the scope has ended by then, and this surface has no
  // recording, so GDI draws every shape.
  static int DifferenceFromGdi(const Painter& painter) {
    DibSurface expected;
    expected.Ensure(kSize.cx, kSize.cy);
    Paint(expected, painter);
    return tests::CountDifferentPixels(tests::ReadPicture(*compositor, kSize), expected.Pixels());
  }

  static inline std::unique_ptr<GpuCompositor> compositor;
  DibSurface back_buffer;
  GpuRecording recording;
};

TEST_F(GpuCompositorTest, DrawsEveryShapeAsGdiDoes) {
  const std::pair<const char*, Painter> cases[] = {
      {"more graphs on one plot than the field has channels", PaintGraphs},
      {"fills, frames and texts between graphs", PaintOverGraphs},
      {"LEDs",
       [](const PaintContext& context) {
         LedMeterAnimation animation;
         PaintLedBarMeter(context, {10, 100, 290, 120}, animation, 60, {.lit = kGreen, .levelColors = true});
         PaintLedBanner(context, kAll, kWhite, L"CPU", L"42%");
       }},
      {"a dial",
       [](const PaintContext& context) {
         DialFaceCache cache;
         DrawGaugeDial(context, {kAll, {.colors = MakeDialColors(context.theme, kBackdrop, 0)}, L"12.5", 300}, cache);
       }},
      {"balls under a callout",
       [](const PaintContext& context) {
         // The second ball lies at a half pixel, and the third is tiny and close to the top edge.
         const DiskBallCircle balls[] = {
             {90, 90, 70, kGreen}, {170.5f, 120, 50, RGB(200, 60, 40), true}, {280, 5, 2, kWhite}};
         DrawDiskBalls(context, kAll, RGB(0, 60, 60), balls);
         DrawDiskCallout(context, {{60, 60, 220, 120}, L"Windows", L"C:\\", L"24 GB", 0, kWhite, kWhite, kGreen});
       }},
      {"blocks",
       [](const PaintContext& context) {
         // The second cell reaches to 400 by 400, beyond the plot and the picture, and has to be
         // cut off.
         const DiskBlockCell cells[] = {{{0, 0, 40, 40}, kGreen}, {{250, 150, 400, 400}, kWhite}};
         DrawDiskBlocks(context, Inset(kAll, 10, 10), RGB(0, 60, 60), cells);
       }},
  };
  for (const auto& [name, painter] : cases) {
    SCOPED_TRACE(name);
    Compose(painter);
    EXPECT_FALSE(recording.IsSpoiled());
    EXPECT_EQ(DifferenceFromGdi(painter), 0);
    // Proves that the device did the work. Were the shapes in the back buffer already, the
    // comparison above would hold without a single recorded shape.
    EXPECT_GT(tests::CountDifferentPixels(tests::ReadPicture(*compositor, kSize), back_buffer.Pixels()), 100);
  }
}

TEST_F(GpuCompositorTest, APartialFrameChangesOnlyItsParts) {
  const std::vector<RECT> parts = {{10, 10, 120, 90}, {150, 100, 290, 190}};
  Compose(PaintGraphs);
  // Composed over the full frame of the line before, which must survive outside the two parts.
  Compose(PaintOverGraphs, parts);
  EXPECT_EQ(DifferenceFromGdi([&](const PaintContext& context) {
              PaintGraphs(context);
              // The expected picture is built the same way: the first frame everywhere, then each
              // part cleared and painted anew. Without the clearing, the old graphs would shine
              // through.
              for (const RECT& part : parts) {
                const ScopedDcState clipped(context.dc, part);
                FillSolid(context.dc, kAll, kBackdrop);
                PaintOverGraphs(context);
              }
            }),
            0);
}

TEST_F(GpuCompositorTest, WhatCannotBeRecordedSpoilsTheFrame) {
  // Direct access to pixels, a mask one pixel wider than the side of the atlas, and a GDI drawing
  // that is merely announced.
  const Painter over_a_graph[] = {
      [](const PaintContext& context) { PixelCanvas(context.dc, kAll).ForEachRow(kAll, [](auto...) {}); },
      [](const PaintContext& context) { DrawMask(context.dc, {SpriteAtlas::kSide + 1, 50}, {}, kWhite); },
      [](const PaintContext& context) { NoteGdiDrawing(context.dc, {50, 50, 60, 60}); }};
  for (const Painter& painter : over_a_graph) {
    Compose([&](const PaintContext& context) {
      PaintGraphs(context);
      // Shows that the graphs alone leave the frame intact, so it is the painter below that spoils
      // it. Compose must still succeed with such a recording.
      EXPECT_FALSE(recording.IsSpoiled());
      painter(context);
    });
    EXPECT_TRUE(recording.IsSpoiled());
  }
}

TEST_F(GpuCompositorTest, SuppressedShapesGoToTheBackBuffer) {
  Compose([](const PaintContext& context) {
    SuppressGpuRecording();
    PaintGraphs(context);
    RestoreGpuRecording();
  });
  // With no segments recorded, the matching picture can only have come by way of the back buffer.
  EXPECT_TRUE(recording.Segments().empty());
  EXPECT_EQ(DifferenceFromGdi(PaintGraphs), 0);
}

TEST_F(GpuCompositorTest, InHdrOnlyWhatShinesExceedsWhite) {
  constexpr HdrLevels kLevels{.white = 2, .brightestGlow = 4};
  // A half float has its exponent above ten bits of fraction: 0x4000 is 2, half of the fraction
  // range more is 0x4200 or 3, and the next exponent, 0x4400, is 4.
  constexpr std::uint16_t kHalfTwo = 0x4000, kHalfThree = 0x4200, kHalfFour = 0x4400;  // they sort like their values
  const auto brightest_green = [&](const Painter& painter) {
    Compose(painter, {kAll}, kLevels);
    std::uint16_t brightest = 0;
    for (const std::uint64_t pixel : tests::ReadPicture<std::uint64_t>(*compositor, kSize)) {
      // Green is the second of the four 16-bit channels.
      brightest = std::max(brightest, static_cast<std::uint16_t>(pixel >> 16));
    }
    return brightest;
  };
  const auto line = [](float glow) {
    return [glow](const PaintContext& context) { DrawGraphSeriesGlow(context, Wave(0), kAll, {3, kWhite}, 0, glow); };
  };
  // A full glow reaches brightestGlow, while a plain white fill and a line with no glow stop at
  // white. The tolerance is two steps of the half format.
  EXPECT_NEAR(brightest_green(line(1)), kHalfFour, 2);
  EXPECT_NEAR(brightest_green([](const PaintContext& context) { FillSolid(context.dc, kAll, kWhite); }), kHalfTwo, 2);
  EXPECT_NEAR(brightest_green(line(0)), kHalfTwo, 2);
  EXPECT_GT(
      brightest_green([](const PaintContext& context) { DrawLedDigits(context, L"8", Center(kAll), {60, kWhite}); }),
      kHalfThree);

  const auto text = [](const PaintContext& context) {
    // The offer must be accepted on an HDR canvas and declined on an ordinary one. The first run
    // below has HDR levels, and the last has none.
    EXPECT_EQ(OfferHdrTextToGpu(context.dc, L"HH", kAll, {context.fonts.title, kWhite}), IsHdrCanvas(context.dc));
  };
  EXPECT_GT(brightest_green(text), kHalfThree);
  Compose(text);
}

// With a peak of 20 and white at 2, the glow stops at 5. A peak of 4 caps it at 4, and where white
// is 6 and exceeds the peak, the glow equals white.
TEST(HdrLevelsTest, GlowsStayBetweenWhiteAndTheDisplaysPeak) {
  EXPECT_EQ(ChooseHdrLevels(20, 2), (HdrLevels{2, 5}));
  EXPECT_EQ(ChooseHdrLevels(4, 3), (HdrLevels{3, 4}));
  EXPECT_EQ(ChooseHdrLevels(4, 6), (HdrLevels{6, 6}));
}

}  // namespace
}  // namespace zorv::host
