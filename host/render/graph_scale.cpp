/*
 * Converts between the age of a sample and its place across a graph, as a fraction counted from
 * the newest edge. A plain axis is linear; a compressed one has four quarters, each covering
 * `ratio` times the age of the one before, with the pace eased between them. GraphScale works out
 * that ratio once from the multiplier, and MapGraphValue and GraphAgeAtFraction then walk the same
 * quarters in opposite directions. The History functions wrap them for absolute times and pixels.
 */
#include "host/render/graph_scale.h"

#include <algorithm>
#include <cmath>

namespace zorv::host {
namespace {

// Also the least multiplier: four quarters at the plain pace add up to 4, which is a ratio of 1.
constexpr int kQuarters = 4;
constexpr int kLargestMultiplier = 63;

// One quarter of a compressed graph. Across it, the pace of time eases from the last quarter's to its own. Ages are
// in quarters of a plain width, and `along` is from 0 to 1.
struct Quarter {
  double AgeAt(double along) const {
    const double squared = along * along;
    // The last bracket runs from 0 to 1, so the quarter ends at startAge + pace whatever its entry
    // pace. PaceAt is the exact derivative, as Newton's method needs, and must be changed along
    // with this.
    return startAge + entryPace * along + (pace - entryPace) * (1.5 * squared - 0.5 * squared * squared);
  }
  double PaceAt(double along) const { return entryPace + (pace - entryPace) * (3 * along - 2 * along * along * along); }
  double EndAge() const { return startAge + pace; }
  // The new quarter enters at this one's pace, so the curve has no kink at the seam.
  Quarter Next(double ratio) const { return {index + 1, EndAge(), pace, pace * ratio}; }

  int index = 0;
  double startAge = 0, entryPace = 1, pace = 1;
};

// Newton's method, for a smooth rising function and a fair first guess.
template <typename Function, typename Slope>
double SolveRising(Function function, Slope slope, double wanted, double guess) {
  constexpr int kMostSteps = 64;
  for (int step = 0; step < kMostSteps; ++step) {
    // The slope must not be zero. With a ratio of at least 1 the pace never falls below its entry
    // value, which keeps it positive.
    const double correction = (function(guess) - wanted) / slope(guess);
    guess -= correction;
    if (std::abs(correction) < 1e-12) break;
  }
  return guess;
}

}  // namespace

GraphTimeAxis MakeGraphTimeAxis(std::int64_t now, std::int64_t ns_per_column, bool compress, int multiplier) {
  return {now, std::max<std::int64_t>(ns_per_column, 1), compress,
          std::clamp(multiplier, kQuarters, kLargestMultiplier)};
}

std::int64_t GraphWindowStart(const GraphTimeAxis& axis, int width) {
  // Worked out as a double, since the product could overflow 64 bits. With 1000 ns per column, 100
  // columns and a multiplier of 15, the window is 375000 ns instead of 100000.
  const double window =
      static_cast<double>(axis.nsPerColumn) * width * (axis.compress ? axis.multiplier : kQuarters) / kQuarters;
  return window < static_cast<double>(axis.now) ? axis.now - static_cast<std::int64_t>(window) : 0;
}

double SolveSegmentRatio(double sum) {
  // Zero means no compression to the functions below. The negated test also catches NaN.
  if (!(sum > 1) || !std::isfinite(sum)) return 0;
  // Solves 1 + r + r² + r³ = sum; a sum of 15 gives 2, from 1 + 2 + 4 + 8. The cube root lies
  // above the answer, and from there the steps come down to it without overshooting.
  return SolveRising([](double r) { return 1 + r * (1 + r * (1 + r)); }, [](double r) { return 1 + r * (2 + 3 * r); },
                     sum, std::cbrt(sum));
}

GraphScale::GraphScale(double span_ns, bool compress, double multiplier)
    : span(std::isfinite(span_ns) && span_ns > 0 ? span_ns : 0), ratio(compress ? SolveSegmentRatio(multiplier) : 0) {}

// Clamped again, because an axis can be filled in without MakeGraphTimeAxis.
GraphScale::GraphScale(const GraphTimeAxis& axis, double width)
    : GraphScale(static_cast<double>(axis.nsPerColumn) * width, axis.compress,
                 std::clamp(axis.multiplier, kQuarters, kLargestMultiplier)) {}

double MapGraphValue(const GraphScale& scale, double age) {
  if (scale.span == 0 || !std::isfinite(age)) return 0;
  // Ages below zero, later than now, keep the plain pace and give a negative fraction.
  if (scale.ratio == 0 || age <= 0) return age / scale.span;

  const double wanted = age / scale.span * kQuarters;
  Quarter quarter;
  while (quarter.index < kQuarters - 1 && wanted > quarter.EndAge()) quarter = quarter.Next(scale.ratio);
  // A first guess as if the pace were even. From 1 on it is the result itself: beyond the last
  // quarter the graph goes on straight at that quarter's pace. With ratio 2 and span 400, age 300
  // is 3 plain quarters, which ends the second quarter and gives 0.5.
  double along = (wanted - quarter.startAge) / quarter.pace;
  if (along < 1) {
    along = SolveRising([&](double v) { return quarter.AgeAt(v); }, [&](double v) { return quarter.PaceAt(v); }, wanted,
                        along);
  }
  return (quarter.index + along) / kQuarters;
}

double GraphAgeAtFraction(const GraphScale& scale, double fraction) {
  if (!std::isfinite(fraction)) return 0;
  if (scale.ratio == 0 || fraction <= 0) return fraction * scale.span;

  Quarter quarter;
  while (quarter.index < kQuarters - 1 && fraction * kQuarters > quarter.index + 1) quarter = quarter.Next(scale.ratio);
  const double along = fraction * kQuarters - quarter.index;
  // Mirrors MapGraphValue, straight part included, so that the two undo each other: fraction 0.5
  // at ratio 2 and span 400 gives (1 + 2) / 4 * 400 = 300.
  return (along < 1 ? quarter.AgeAt(along) : quarter.startAge + along * quarter.pace) / kQuarters * scale.span;
}

double HistoryTimeFraction(std::int64_t time, double width, const GraphTimeAxis& axis) {
  return MapGraphValue(GraphScale(axis, width), static_cast<double>(axis.now - time));
}

std::int64_t HistoryTimeAtGraphX(double x, double width, const GraphTimeAxis& axis) {
  const GraphScale scale(axis, width);
  // A width of zero also gives a zero span, so this must come before the division by the width.
  if (!std::isfinite(x) || scale.span == 0) return 0;
  // x counts from the left but age from the right, hence the 1 minus. An x outside the graph
  // counts as its nearest edge.
  const double age = std::round(GraphAgeAtFraction(scale, 1 - std::clamp(x / width, 0.0, 1.0)));
  return age < static_cast<double>(axis.now) ? axis.now - static_cast<std::int64_t>(age) : 0;
}

}  // namespace zorv::host
