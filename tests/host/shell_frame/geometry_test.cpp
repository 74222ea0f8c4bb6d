/*
 * Checks with worked numbers that a window's placement survives being saved and resolved again,
 * that it is fitted into a smaller monitor, and that lists of dirty rectangles stay bounded and
 * merge without much waste.
 */
#include <gtest/gtest.h>

#include "host/render/rect.h"
#include "host/shell/animator.h"
#include "host/shell/main_window_placement.h"

namespace zorv::host {
namespace {

TEST(MainWindowPlacement, DoesNotCreepBesideATaskbarAtTheTopLeft) {
  const MonitorGeometry monitor = {.bounds = {1920, 0, 4480, 1440}, .workArea = {1980, 48, 4480, 1440}, .dpi = 144};
  const RECT on_screen = RectAt(2280, 198, 1500, 900);
  const WINDOWPLACEMENT placement = {.showCmd = SW_SHOWMAXIMIZED, .rcNormalPosition = Offset(on_screen, -60, -48)};

  const SavedWindowPlacement saved = DescribePlacement(placement, monitor);
  // Left and top are measured from the work area and all four are scaled from 144 to 96 dpi: (2280
  // - 1980) / 1.5 = 200, (198 - 48) / 1.5 = 100, 1500 / 1.5 = 1000.
  EXPECT_EQ(saved, (SavedWindowPlacement{{1920, 0, 4480, 1440}, 200, 100, 1000, 600, true}));
  EXPECT_TRUE(ResolvePlacement(saved, monitor) == on_screen);
}

TEST(MainWindowPlacement, StaysInsideASmallerMonitor) {
  const MonitorGeometry monitor = {.bounds = {0, 0, 1280, 720}, .workArea = {0, 0, 1280, 680}};
  const SavedWindowPlacement saved = {.left = 900, .top = -50, .width = 1000, .height = 2000};
  // The height is cut to 680 and the top raised to 0; the width fits, so the left edge moves back
  // to 1280 - 1000 = 280.
  EXPECT_TRUE(ResolvePlacement(saved, monitor) == RectAt(280, 0, 1000, 680));
}

TEST(DirtyRects, HoldNoRepeatsAndCollapseWhenFull) {
  std::vector<RECT> rects;
  // Halving i adds every rectangle twice, so 512 calls leave 256, the last spanning 2550 to 2555.
  for (int i = 0; i < 512; ++i) AddDirtyRect(rects, RectAt(i / 2 * 10, 0, 5, 5));
  ASSERT_EQ(rects.size(), 256u);
  // One more collapses those 256 into their bounding box and is then kept beside it.
  AddDirtyRect(rects, RectAt(0, 100, 5, 5));
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_TRUE(rects[0] == RectAt(0, 0, 2555, 5));
}

TEST(DirtyRects, MergeOnlyWhereLittleIsWasted) {
  const std::vector<RECT> merged =
      MergeDirtyRects({RectAt(10, 0, 10, 10), RectAt(500, 500, 10, 10), RectAt(0, 0, 10, 10), RectAt(20, 0, 10, 10)});
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_TRUE(merged[0] == RectAt(0, 0, 30, 10) || merged[1] == RectAt(0, 0, 30, 10));
}

}  // namespace
}  // namespace zorv::host
