/*
 * Checks how a recorded history becomes the points of a graph line and the marker at its right
 * edge, and covers the throughput total and the search for the sample nearest a time. Several
 * tests make short histories with At, pass them through Build and compare exact pixels, so the
 * expected numbers follow from the plot and axis fixed below. Tests that need a counting reader,
 * smoothing or a series kept between builds call BuildSeriesPoints directly.
 */
#include "host/history/series_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::host {
namespace {

using Points = std::vector<GraphPoint>;

// A tick is a pixel, a unit of value is a pixel, and the right edge is at time 1000.
constexpr PlotArea kPlot{0, 0, 100, 100};
// A time t lands at x = t - 900, and at the default scale of 100 a value v lands at y = 100 - v,
// so At(910, 20) becomes the point (10, 80).
constexpr GraphTimeAxis kAxis{.now = 1000, .nsPerColumn = 1};

HistorySample At(std::int64_t time, std::optional<double> value, bool after_break = false) {
  return {.time = time, .breakBefore = after_break, .value = value};
}

GraphSeries Build(const HistorySeries& history, const GraphTimeAxis& axis = kAxis, double scale_max = 100) {
  return BuildSeriesPoints(history, &HistorySample::value, kPlot, axis, scale_max, false);
}

TEST(SeriesBuilder, BreaksAndMissingValuesSplitTheLineAndLonePointsAreDropped) {
  // 150 and -5 are clamped to the plot's edges, y 0 and 100. The sample at 940 stands alone
  // between a missing value and the break at 950, and the one at 980 stands alone after NAN, so
  // neither makes a run.
  const GraphSeries series = Build({At(910, 150), At(920, -5), At(930, std::nullopt), At(940, 1), At(950, 2, true),
                                    At(960, 3), At(970, NAN), At(980, 4)});
  EXPECT_EQ(series.runs, (std::vector<Points>{{{10, 0}, {20, 100}}, {{50, 98}, {60, 97}}}));
  EXPECT_TRUE(Build({At(990, 1)}).runs.empty());
  EXPECT_TRUE(Build({At(990, 1), At(995, 1)}, {}).runs.empty());
  // A scale that is not a number still gives a line: 0.5 lands at y 50, as it would on a scale of
  // 1.
  EXPECT_EQ(Build({At(990, 0.5), At(995, 1)}, kAxis, NAN).runs.at(0).at(0).y, 50);
}

TEST(SeriesBuilder, ReadsOnlyWhatIsInViewAndTwoSamplesBeyondEachEdge) {
  HistorySeries history;
  for (std::int64_t time = 10; time <= 5000; time += 10) history.push_back(At(time, 50));
  int reads = 0;
  const auto counted = [&](const HistorySample& sample) {
    ++reads;
    return sample.value;
  };
  // The view spans 900 to 1000, so two samples more on each side reach 880 and 1020, which are x
  // -20 and 120. That is 15 samples of the 500.
  const Points run = BuildSeriesPoints(history, counted, kPlot, kAxis, 100, false).runs.at(0);
  EXPECT_EQ(std::pair(run.front().x, run.back().x), std::pair(-20.0f, 120.0f));
  EXPECT_LT(reads, 30);
}

TEST(SeriesBuilder, AColumnKeepsItsEndsAndExtremesInOrder) {
  HistorySeries history;
  std::int64_t time = 9500;
  for (const double value : {50, 40, 10, 30, 90, 60, 70}) history.push_back(At(++time, value));
  // At 10 ns a column, the times 9501 to 9507 share one column. Its first value 50, lowest 10,
  // highest 90 and last 70 remain, in order of time.
  const GraphSeries series = Build(history, {.now = 10000, .nsPerColumn = 10});
  std::vector<float> values;
  for (const GraphPoint point : series.runs.at(0)) values.push_back(100 - point.y);
  EXPECT_EQ(values, (std::vector<float>{50, 10, 90, 70}));
}

// Series drawn one after another on one axis may hold other times at the same places of their histories.
TEST(SeriesBuilder, EachSeriesPlacesItsOwnTimesOnASharedAxis) {
  const GraphTimeAxis compressed{.now = 1000, .nsPerColumn = 1, .compress = true, .multiplier = 15};
  const HistorySeries early{At(700, 10), At(800, 20), At(900, 30)}, late{At(750, 10), At(850, 20), At(950, 30)};
  // Both histories have three samples on the same axis, so going back to the first would show
  // places wrongly reused from the second.
  for (const HistorySeries* history : {&early, &late, &early}) {
    const Points run = Build(*history, compressed).runs.at(0);
    ASSERT_EQ(run.size(), history->size());
    for (std::size_t i = 0; i < run.size(); ++i) {
      EXPECT_FLOAT_EQ(run[i].x, 100 - 100 * HistoryTimeFraction((*history)[i].time, 100, compressed)) << i;
    }
  }
}

TEST(SeriesBuilder, TheMarkerShowsThePresentOnlyWhenThatIsKnown) {
  // Between 990 and 1030 the value at 1000 is interpolated: 20 + 40 * 10 / 40 = 30, so y is 70.
  // With no later sample, the last value stands in at an age of 6 but not at 7. A break before the
  // next sample, or a history that starts after the present, gives no marker.
  const std::pair<HistorySeries, std::optional<GraphPoint>> cases[] = {
      {{At(990, 20), At(1030, 60), At(1040, 0)}, GraphPoint{100, 70}},
      {{At(980, 0), At(994, 20)}, GraphPoint{100, 80}},
      {{At(980, 0), At(993, 20)}, std::nullopt},
      {{At(996, 20), At(998, std::nullopt)}, GraphPoint{100, 80}},
      {{At(996, 20), At(1010, 60, true)}, std::nullopt},
      {{At(1010, 20), At(1020, 60)}, std::nullopt},
  };
  for (const auto& [history, marker] : cases) EXPECT_EQ(Build(history).marker, marker) << history.back().time;
}

// A series kept from frame to frame is refilled in place, and must hold no part of what it held before.
TEST(SeriesBuilder, ASeriesBuiltAgainIsWhatABuildOfItsOwnGives) {
  const HistorySeries histories[] = {
      {At(910, 10), At(920, 20), At(930, std::nullopt), At(940, 1), At(950, 2), At(960, 3), At(995, 4)},
      {At(950, 5), At(960, 6)},
      {At(990, 1)},
      {At(900, 1), At(910, 2), At(920, 3, true), At(930, 4), At(940, 5), At(950, 6, true), At(960, 7)},
      {},
      {At(990, 20), At(1030, 60)},
  };
  // Not cleared between the two passes, so the first smooth build also refills what an unsmoothed
  // one left.
  GraphSeries kept;
  for (const bool smooth : {false, true}) {
    for (const HistorySeries& history : histories) {
      BuildSeriesPoints(history, &HistorySample::value, kPlot, kAxis, 100, smooth, kept);
      const GraphSeries own = BuildSeriesPoints(history, &HistorySample::value, kPlot, kAxis, 100, smooth);
      EXPECT_EQ(kept.runs, own.runs) << history.size();
      EXPECT_EQ(kept.marker, own.marker) << history.size();
      EXPECT_EQ(kept.smooth, smooth);
    }
  }
}

TEST(SeriesBuilder, ThroughputNeedsOnlyOneDirection) {
  EXPECT_EQ(ThroughputTotal({.writeOrSendRate = 7}), 7);
  EXPECT_EQ(ThroughputTotal({}), std::nullopt);
}

TEST(NearestHistorySample, PrefersTheOlderOnATieAndStopsAtTheEnds) {
  const HistorySeries history = {At(10, 0), At(20, 0)};
  // 15 is as far from 10 as from 20 and goes to the older; 1 and 99 lie outside the history and
  // get its first and last sample.
  for (const auto& [time, nearest] : {std::pair{1, 10}, {15, 10}, {16, 20}, {99, 20}}) {
    EXPECT_EQ(NearestHistorySample(history, time)->time, nearest);
  }
  EXPECT_EQ(NearestHistorySample({}, 1), nullptr);
}

}  // namespace
}  // namespace zorv::host
