/*
 * Checks the tunnel's geometry, colours and clock through the segments that BuildTubeScene
 * returns. A scene carries its time and load from one call to the next, so tests that compare two
 * courses use a scene for each.
 */
#include "screensaver/tube_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "screensaver/fast_sine.h"

namespace zorv::host::screensaver {
namespace {

constexpr ScreenSaverMetrics kIdle = {0, 0, 0, 0};

TEST(FastSine, HoldsOverTheAnglesOfTheScene) {
  // ASSERT stops at the first miss; the loop takes over 61,000 steps.
  for (float angle = -400; angle < 400; angle += 0.013f) ASSERT_NEAR(FastSine(angle), std::sin(angle), 1e-4) << angle;
}

TEST(TubeScene, RingsLieWhereTheirFormulaPutsThem) {
  TubeScene scene;
  const auto segments = scene.BuildTubeScene(0.2, 1920, 1080, kIdle);

  // The first ring has just wrapped round to the far end, where all of it is on screen.
  const double t = 0.2, z = 50.4 - 1.65 * t, angle = 2 * std::numbers::pi * 5 / 192;
  const double twist = (z - 1.5) * (z - 1.5) * 0.065;
  const double ripple =
      0.065 * std::sin(9 * angle + 0.7 * z - 0.6 * t) + 0.028 * std::sin(23 * angle - 1.1 * z + 0.35 * t);
  const double radius = 0.88 * 1080 * (1 + ripple) / (z + 0.22);
  const double sway = 1080 * (0.04 * std::sin(0.037 * t) + 0.18 * std::sin(0.11 * t));
  EXPECT_NEAR(segments[10].start.x, 960 + sway + radius * std::cos(angle + twist), 0.02);
}

TEST(TubeScene, LoadThickensItsOwnChannelAndAnUnknownOneIsGrey) {
  const auto settle = [](TubeScene& scene, const ScreenSaverMetrics& metrics) {
    // Thirty steps of a quarter second let the load come to rest before the widths are compared.
    for (int i = 0; i < 30; ++i) scene.BuildTubeScene(0.25, 1920, 1080, metrics);
    return scene.BuildTubeScene(0.25, 1920, 1080, metrics);
  };
  const auto widest = [](std::span<const TubeSegment> segments, float red) {
    float width = 0;
    // The dust comes last and is left out, as its widths are not those of a channel.
    for (const TubeSegment& segment : segments.first(segments.size() - TubeScene::kDust)) {
      if (segment.color[0] == red && segment.color[2] != 1) width = std::max(width, segment.width);
    }
    return width;
  };
  TubeScene idle_scene, busy_scene;
  const auto idle = settle(idle_scene, kIdle);
  const auto busy = settle(busy_scene, {150, 0, kUnknown, 0});
  constexpr float kGreenHasRed = 0, kPinkAndOrangeHaveRed = 1, kGreyHasRed = 0.34f;
  EXPECT_GT(widest(busy, kGreenHasRed), 3.39f * widest(idle, kGreenHasRed));
  EXPECT_EQ(widest(busy, kPinkAndOrangeHaveRed), widest(idle, kPinkAndOrangeHaveRed));
  EXPECT_EQ(widest(idle, kGreyHasRed), 0);
  EXPECT_GT(widest(busy, kGreyHasRed), 0);
}

TEST(TubeScene, NonsenseSizesAndTimesDoNotMoveTheClock) {
  TubeScene disturbed, plain;
  EXPECT_TRUE(disturbed.BuildTubeScene(1, 0, 600, kIdle).empty());
  EXPECT_TRUE(disturbed.BuildTubeScene(1, 800, 40'000, kIdle).empty());
  disturbed.BuildTubeScene(NAN, 800, 600, kIdle);
  // The refused calls add no time, and a step of 3 seconds is cut to 0.25, so both scenes end at
  // the same moment.
  EXPECT_EQ(disturbed.BuildTubeScene(3, 800, 600, kIdle).back().start.x,
            plain.BuildTubeScene(0.25, 800, 600, kIdle).back().start.x);
}

}  // namespace
}  // namespace zorv::host::screensaver
