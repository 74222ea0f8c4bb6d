// Rasterises a stroke together with its glow. Segments first leave their distance in a field, where the nearest
// counts; one pass then turns distance into opacity. So joints are round, and nothing is blended twice.
// User-interface thread only, and one at a time: all fields share their memory.
#pragma once

#include <windows.h>

#include <functional>
#include <span>

#include "host/render/graph_series.h"
#include "host/render/pixel_canvas.h"

namespace zorv::host {

// The cross-section of a stroke, in pixels.
struct StrokeProfile {
  float halfWidth = 1;
  float glowReach = 0;    // beyond the stroke's edge
  float glowOpacity = 0;  // at that edge

  bool operator==(const StrokeProfile&) const = default;
};

class StrokeField {
 public:
  StrokeField(PixelCanvas& canvas, const StrokeProfile& profile);

  // A segment on its own, with round ends.
  void AddSegment(GraphPoint from, GraphPoint to);
  // A line through the points, with round joints and ends. It costs far less than its segments one by one, which
  // would each visit all pixels within reach of both their ends. A point that is not finite breaks the line.
  void AddPolyline(std::span<const GraphPoint> points);
  // Once, after the last segment.
  void Paint(const std::function<COLORREF(int y)>& color_of_row);

 private:
  void AddPiece(GraphPoint from, GraphPoint to, const GraphPoint* before, bool is_last);

  PixelCanvas& canvas_;
  RECT bounds_;
  int stride_;
  float reach_;  // from the middle of the stroke
};

}  // namespace zorv::host
