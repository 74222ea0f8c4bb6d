/*
 * Checks the geometry of the pop-out without opening a window: where a skin's meters, processor
 * cells and process rows go, what a click at a point leads to, which size and place the window
 * gets, and which region its outline covers. The click tests take most of their points from the
 * computed layout, so they keep working when cells move, while the other tests mostly compare
 * fixed pixels and must be updated with the layout.
 */
#include "host/popout/popout_layout.h"

#include <gtest/gtest.h>

#include "host/popout/popout_placement.h"
#include "host/popout/skin_shape.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

using core::DeviceKind;

PopoutLayout LayOut(const SkinStyle& skin, int width = 320, int height = 392, int processors = 16) {
  return LayOutPopout({0, 0, width, height}, skin, 96, {32, 12}, processors);
}

TEST(PopoutLayout, EachStyleArrangesItsMeters) {
  using enum SkinMeterStyle;
  // The two kRows cases sit on either side of a threshold: at 202 pixels the last meter is in a
  // right-hand column starting at 106, while at 201 it starts at 18 and spans the width, so the
  // meters are stacked in one column.
  const struct {
    SkinMeterStyle style;
    int width;
    RECT lastMeter;
  } cases[] = {{kBars, 320, {163, 109, 310, 171}},  {kGauge, 320, {163, 135, 310, 223}},
               {kGraph, 320, {163, 113, 310, 179}}, {kVertical, 289, {214, 39, 276, 147}},
               {kRows, 202, {106, 60, 184, 72}},    {kRows, 201, {18, 86, 183, 98}}};
  for (const auto& [style, width, last] : cases) {
    EXPECT_TRUE(LayOut({.meterStyle = style}, width).meters.back().cell == last)
        << static_cast<int>(style) << " " << width;
  }
}

TEST(PopoutLayout, ProcessorRowsAreCentredAndWhatDoesNotFitIsLeftOut) {
  const PopoutLayout layout = LayOut({}, 286, 392, 64);
  EXPECT_EQ(layout.processorCells[41].top, layout.processorCells[0].top);
  // 64 processors make a full row of 42 and a second row of 22. The second row lacks 20 cells of 6
  // pixels, so centring shifts it right by half of that, 60 pixels.
  EXPECT_EQ(layout.processorCells[42].left - layout.processorCells[0].left, (42 - 22) * 6 / 2);

  // When space runs out, parts are dropped whole: lists come back empty and the row count is 0, so
  // callers must not index the cells without checking.
  const PopoutLayout tiny = LayOut({.meterStyle = SkinMeterStyle::kRows}, 174, 142, 128);
  EXPECT_TRUE(tiny.processorCells.empty() && tiny.auxiliaryCells.empty() && tiny.rowsThatFit == 0);
  EXPECT_EQ(LayOut({.meterStyle = SkinMeterStyle::kVertical}, 289, 900).rowsThatFit, 10);
}

TEST(PopoutLayout, ClicksLeadToWhatIsPaintedThere) {
  using enum SkinChannelKind;
  // The skin names three quadrants, so the place of a fourth, 150 pixels to the right of the third
  // meter, must lead nowhere.
  const PopoutLayout layout = LayOut({.quadrants = {kNetwork, kThermal, kDisk}});
  const std::pair<POINT, PopoutTarget> cases[] = {{Center(layout.meters[0].cell), {DeviceKind::kNetwork}},
                                                  {Center(layout.meters[1].cell), {DeviceKind::kThermal}},
                                                  {Center(layout.meters[2].cell), {DeviceKind::kStorage}},
                                                  {Center(Offset(layout.meters[2].cell, 150, 0)), {}},
                                                  {Center(layout.processorTile), {DeviceKind::kCpu}},
                                                  {Center(layout.auxiliaryCells[3]), {DeviceKind::kEnergy}},
                                                  {Center(layout.auxiliaryCells[4]), {DeviceKind::kThermal}},
                                                  {Center(layout.ProcessRow(-1)), {.processesPage = true}},
                                                  {Center(layout.ProcessRow(1)), {.processRow = 1}},
                                                  {Center(layout.ProcessRow(2)), {.processesPage = true}},
                                                  {{2, 250}, {}}};
  // The 2 is the number of process rows filled. Row 1 is the last of them and opens its process,
  // while row 2 and the heading at row -1 lead to the processes page.
  for (const auto& [point, target] : cases)
    EXPECT_EQ(PopoutTargetAt(layout, 2, point), target) << point.x << "," << point.y;
  // Power has no device to open, so its meter yields the empty target.
  const PopoutLayout power = LayOut({.quadrants = {kPower, kCpu}});
  EXPECT_EQ(PopoutTargetAt(power, 2, Center(power.meters[0].cell)), PopoutTarget{});
  EXPECT_EQ(PopoutTargetAt(power, 2, Center(power.meters[1].cell)), PopoutTarget{DeviceKind::kCpu});

  // The flag says whether the window can be resized. Without it the corner drags the window as a
  // caption does; with it the edges resize. The close button must stay HTCLIENT, or its click
  // would not arrive as an ordinary client click.
  EXPECT_EQ(PopoutHitArea(layout, false, {319, 0}), HTCAPTION);
  EXPECT_EQ(PopoutHitArea(layout, true, {319, 0}), HTTOPRIGHT);
  EXPECT_EQ(PopoutHitArea(layout, true, {100, 390}), HTBOTTOM);
  EXPECT_EQ(PopoutHitArea(layout, true, Center(layout.closeButton)), HTCLIENT);
}

TEST(PopoutPlacement, OnlyRowsTakeTheSavedSizeAndAllStayOnTheScreen) {
  const RECT saved = RectAt(1000, 100, 600, 900);
  EXPECT_EQ(PopoutSize({.meterStyle = SkinMeterStyle::kRows}, 192, saved).cx, 600);
  // A saved size that is too small is raised to the minimum: 174 pixels at 96 dpi, which is 348 at
  // 192.
  EXPECT_EQ(PopoutSize({.meterStyle = SkinMeterStyle::kRows}, 192, RectAt(0, 0, 9, 9)).cx, 348);
  EXPECT_EQ(PopoutSize({.meterStyle = SkinMeterStyle::kGauge}, 192, saved).cx, 640);
  // The width of 600 fits, so the window moves left to 1280 - 600 = 680; the height of 900 does
  // not, so it is cut to 720 from the top.
  EXPECT_TRUE(FitIntoWorkArea(saved, {0, 0, 1280, 720}) == RectAt(680, 0, 600, 720));
}

TEST(SkinShape, RegionsFollowTheOutline) {
  using enum SkinShapeKind;
  // The points are chosen close to the outline within 100 by 200 pixels. The circle has a diameter
  // of 100 and is centred, so it starts at y = 50, between 48 and 52. The point {1, 55} lies
  // inside the capsule's straight side but would be outside an ellipse. Path points are fractions
  // of the size, and a path of two points encloses nothing, so it falls back to an outline with
  // cut corners like the default.
  const struct {
    SkinStyle skin;
    POINT inside, outside;
  } cases[] = {{{}, {12, 0}, {1, 1}},
               {{.shape = kCircle}, {50, 52}, {50, 48}},
               {{.shape = kEllipse}, {50, 2}, {2, 55}},
               {{.shape = kCapsule}, {1, 55}, {5, 5}},
               {{.shape = kPolygon, .sides = 3}, {5, 198}, {5, 5}},
               {{.shape = kPolygon, .sides = 3, .rotation = 180}, {5, 2}, {5, 198}},
               {{.shape = kPath, .points = {{0, 0}, {1, 0}, {1, 1}}}, {90, 100}, {10, 100}},
               {{.shape = kPath, .points = {{0, 0}, {1, 1}}}, {10, 100}, {1, 1}}};
  for (const auto& [skin, inside, outside] : cases) {
    const auto region = RegionOfMask(FillOutline(BuildSkinShapePath({0, 0, 100, 200}, skin, 96), {100, 200}));
    EXPECT_TRUE(PtInRegion(region.Get(), inside.x, inside.y)) << static_cast<int>(skin.shape);
    EXPECT_FALSE(PtInRegion(region.Get(), outside.x, outside.y)) << static_cast<int>(skin.shape);
  }
}

}  // namespace
}  // namespace zorv::host
