#include "host/render/graph_series.h"

#include <algorithm>
#include <cmath>

namespace zorv::host {
namespace {

constexpr float kNarrowestCurve = 0.001f;
constexpr float kTolerance = 0.25f;  // pixels by which a polyline may miss its curve
constexpr int kMostPieces = 24;

float Slope(GraphPoint from, GraphPoint to) {
  return to.x - from.x > kNarrowestCurve ? (to.y - from.y) / (to.x - from.x) : 0;
}

// The harmonic mean of the slopes on both sides, and level at a turning point: that is what prevents overshoot.
float TangentAt(std::span<const GraphPoint> run, std::size_t index) {
  if (index == 0) return Slope(run[0], run[1]);
  const float before = Slope(run[index - 1], run[index]);
  if (index + 1 == run.size()) return before;
  const float after = Slope(run[index], run[index + 1]);
  return before * after > 0 ? 2 * before * after / (before + after) : 0;
}

// The points between the two ends of a cubic Bezier curve whose control points are evenly spaced in x.
void AppendCurve(GraphPoint from, float from_slope, GraphPoint to, float to_slope, std::vector<GraphPoint>& polyline) {
  const float width = to.x - from.x;
  const float first = from.y + from_slope * width / 3, second = to.y - to_slope * width / 3;
  const float bend = std::max(std::abs(from.y - 2 * first + second), std::abs(first - 2 * second + to.y));
  // A steep curve misses its chords mostly along its own direction, where that cannot be seen.
  const float visible_bend = std::min(bend, width);
  const int pieces = std::min(kMostPieces, 1 + static_cast<int>(std::sqrt(0.75f * visible_bend / kTolerance)));
  for (int piece = 1; piece < pieces; ++piece) {
    const float t = static_cast<float>(piece) / pieces, u = 1 - t;
    polyline.push_back(
        {from.x + width * t, u * u * (u * from.y + 3 * t * first) + t * t * (3 * u * second + t * to.y)});
  }
}

}  // namespace

void FlattenGraphRun(std::span<const GraphPoint> run, bool smooth, std::vector<GraphPoint>& polyline) {
  const bool curved = smooth && run.size() >= 2;
  float before = 0;  // the tangent at the previous point: each tangent serves the curves on both sides of its point
  for (std::size_t i = 0; i < run.size(); ++i) {
    const float at = curved ? TangentAt(run, i) : 0;
    if (curved && i > 0 && run[i].x - run[i - 1].x > kNarrowestCurve)
      AppendCurve(run[i - 1], before, run[i], at, polyline);
    polyline.push_back(run[i]);
    before = at;
  }
}

}  // namespace zorv::host
