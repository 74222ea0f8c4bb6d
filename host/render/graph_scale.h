// Where a moment lies on a history graph, and back. A compressed graph is four quarters, counted from the right edge,
// in each of which time passes faster than in the last by one ratio. Usable on any thread.
#pragma once

#include <cstdint>

namespace zorv::host {

struct GraphTimeAxis {
  std::int64_t now = 0;  // the graph time at the right edge; 0 before the first sample
  std::int64_t nsPerColumn = 1;
  bool compress = false;
  int multiplier = 4;  // a compressed graph shows a quarter of this many plain widths

  bool operator==(const GraphTimeAxis&) const = default;
};

GraphTimeAxis MakeGraphTimeAxis(std::int64_t now, std::int64_t ns_per_column, bool compress, int multiplier);
// The time at the left edge of a plot; 0 when that lies before time began.
std::int64_t GraphWindowStart(const GraphTimeAxis& axis, int width);

// The r for which 1 + r + r^2 + r^3 is `sum`; 0 unless that is above 1.
double SolveSegmentRatio(double sum);

struct GraphScale {
  GraphScale(double span_ns, bool compress, double multiplier);
  GraphScale(const GraphTimeAxis& axis, double width);

  double span = 0;   // the nanoseconds of one plain width; 0 for a scale that is not valid
  double ratio = 0;  // 0 for a linear scale
};

// From an age in nanoseconds to the distance from the right edge, as a fraction of the width. Both go on linearly
// beyond the edges, and give 0 for what is not finite.
double MapGraphValue(const GraphScale& scale, double age);
double GraphAgeAtFraction(const GraphScale& scale, double fraction);

// The distance of a graph time from the right edge, as a fraction of the width; outside 0 to 1 when it is not in view.
double HistoryTimeFraction(std::int64_t time, double width, const GraphTimeAxis& axis);
// The graph time at `x` pixels from the left edge; 0 for none.
std::int64_t HistoryTimeAtGraphX(double x, double width, const GraphTimeAxis& axis);

}  // namespace zorv::host
