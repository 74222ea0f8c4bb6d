/*
 * Checks the arithmetic behind graphs and LED meters without drawing: mapping time to x and back,
 * smoothing a run into a curve, and lighting cells over time. Times are fixed numbers handed in,
 * so no result depends on the clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "host/render/graph_scale.h"
#include "host/render/graph_series.h"
#include "host/render/led_meter_animation.h"

namespace zorv::host {
namespace {

constexpr std::int64_t kNow = 5'000'000'000'000, kColumnNs = 62'500'000;

TEST(GraphScale, PointingAtAMomentFindsThatMoment) {
  for (const int multiplier : {0, 4, 5, 15, 63, 500}) {
    for (const bool compress : {false, true}) {
      const GraphTimeAxis axis = MakeGraphTimeAxis(kNow, kColumnNs, compress, multiplier);
      std::int64_t previous = 0;
      for (int x = 0; x <= 300; ++x) {
        const std::int64_t time = HistoryTimeAtGraphX(x, 300, axis);
        // The exchange hands back the time of the column to the left, so times must rise strictly
        // from column to column.
        ASSERT_GT(time, std::exchange(previous, time));
        ASSERT_NEAR(300 * (1 - HistoryTimeFraction(time, 300, axis)), x, 1e-6) << multiplier;
      }
      EXPECT_EQ(previous, kNow);
      EXPECT_NEAR(HistoryTimeAtGraphX(0, 300, axis), GraphWindowStart(axis, 300), 2);
    }
  }
}

TEST(GraphScale, EachQuarterHoldsMoreTimeByOneRatio) {
  // The newest quarter holds 100, the next ones 200, 400 and 800, so they end at 100, 300, 700 and
  // 1500. Fraction 0.375 lies at 184.375, not at 200, so time is not spread evenly within a
  // quarter.
  const GraphScale scale(400, true, 15);  // 1 + 2 + 4 + 8
  for (const auto& [age, fraction] :
       {std::pair{-40.0, -0.1}, {100, 0.25}, {300, 0.5}, {700, 0.75}, {1500, 1}, {2300, 1.25}, {134.375 + 50, 0.375}}) {
    EXPECT_NEAR(MapGraphValue(scale, age), fraction, 1e-9) << age;
  }
  EXPECT_EQ(MapGraphValue(scale, NAN), 0);
  EXPECT_EQ(MapGraphValue(GraphScale(0, true, 15), 10), 0);
  // The window reaches back past time zero here, and the result stops at 0.
  EXPECT_EQ(HistoryTimeAtGraphX(0, 300, MakeGraphTimeAxis(kColumnNs, kColumnNs, true, 15)), 0);
}

TEST(GraphCurve, PassesThroughItsPointsAndInventsNoPeak) {
  const std::vector<GraphPoint> run = {{0, 90}, {16, 90}, {32, 10}, {33, 12}, {33, 40}, {60, 41}, {64, 100}};
  std::vector<GraphPoint> curve;
  FlattenGraphRun(run, true, curve);
  ASSERT_GT(curve.size(), run.size());
  std::size_t next = 0;
  for (const GraphPoint point : curve) {
    if (point == run[next]) {
      ++next;
    } else {
      // Between 90 and 10 this allows 50 give or take 40, so the curve stays between its
      // neighbouring points.
      EXPECT_NEAR(point.y, std::midpoint(run[next - 1].y, run[next].y),
                  std::abs(run[next].y - run[next - 1].y) / 2 + 1e-3);
    }
  }
  EXPECT_EQ(next, run.size());
}

double Brightness(const LedMeterAnimation& meter) { return std::reduce(meter.Cells().begin(), meter.Cells().end()); }

TEST(GraphPoint, ItsColumnIsTheFloorOfItsX) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
  for (const float x : {0.0f, -0.0f, 0.25f, 1.0f, 1.999f, -0.001f, -1.0f, -1.5f, 2'000'000.5f, -2'000'000.5f,
                        8'388'607.5f, -8'388'607.5f, 8'388'608.0f, -8'388'609.0f, 3e9f, -3e9f, infinity, -infinity}) {
    EXPECT_EQ(PixelColumnOf(x), std::floor(x)) << x;
  }
  EXPECT_TRUE(std::isnan(PixelColumnOf(nan)));
}

TEST(LedMeterAnimation, StartsAtRestThenGlidesAndFades) {
  LedMeterAnimation meter;
  meter.UpdateLedMeterAnimation(41, 10, 1000, true);
  // 41 percent of 10 cells is 4.1, rounded up to 5 lit cells.
  EXPECT_EQ(Brightness(meter), 5);
  EXPECT_FALSE(meter.IsAnimating());

  meter.UpdateLedMeterAnimation(80, 10, 2000, true);  // the idle second is not motion
  EXPECT_EQ(Brightness(meter), 5);
  meter.UpdateLedMeterAnimation(80, 10, 2100, true);
  EXPECT_EQ(Brightness(meter), 8);
  EXPECT_TRUE(meter.IsAnimating());
  meter.UpdateLedMeterAnimation(80, 10, 2400, true);
  EXPECT_FALSE(meter.IsAnimating());

  meter.UpdateLedMeterAnimation(15, 10, 3000, true);
  meter.UpdateLedMeterAnimation(15, 10, 3110, true);
  // Two cells stay lit and six are half faded after 110 ms.
  EXPECT_NEAR(Brightness(meter), 2 + 6 * 0.5, 1e-9);

  meter.UpdateLedMeterAnimation(std::nullopt, 10, 3111, false);
  EXPECT_EQ(Brightness(meter), 0);
  EXPECT_FALSE(meter.IsAnimating());
}

TEST(LedCellLayout, CentresWholeCellsAndAlwaysHasOne) {
  const LedCellLayout roomy(103, 8, 2), cramped(5, 8, 2);
  // Ten cells and nine gaps take 98 of 103, so 5 are left over and the first cell starts at 3. The
  // other width holds no whole cell, so its one cell shrinks to 5.
  EXPECT_EQ(std::tuple(roomy.count, roomy.Start(0), roomy.Start(9)), std::tuple(10, 3, 93));
  EXPECT_EQ(std::tuple(cramped.count, cramped.cellSize, cramped.margin), std::tuple(1, 5, 0));
}

}  // namespace
}  // namespace zorv::host
