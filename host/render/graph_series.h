// One line of a history graph, in the pixels of whatever it is drawn on.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zorv::host {

struct GraphPoint {
  float x = 0;
  float y = 0;

  bool operator==(const GraphPoint&) const = default;
};

struct GraphSeries {
  std::vector<std::vector<GraphPoint>> runs;  // left to right, each of two points or more; no line joins two runs
  std::optional<GraphPoint> marker;           // the present value, on the right edge
  bool smooth = false;                        // curves instead of straight lines
};

// The pixel column that an x lies in: std::floor, which is a call of the library for every point on processors
// without rounding instructions. Exact for every float.
inline float PixelColumnOf(float x) {
  constexpr float kWhole = 8'388'608;  // 2^23: every float at least this large is a whole number
  if (!(std::abs(x) < kWhole)) return x;
  const auto truncated = static_cast<float>(static_cast<std::int32_t>(x));
  return truncated > x ? truncated - 1 : truncated;
}

// Appends a run as a polyline. A smooth curve passes through every point and never swings beyond two neighbours, so
// it shows no peak that was not measured.
void FlattenGraphRun(std::span<const GraphPoint> run, bool smooth, std::vector<GraphPoint>& polyline);

}  // namespace zorv::host
