// Rasterises a stroke together with its glow. Segments first leave their distance in a field, where the nearest
// counts; one pass then turns distance into opacity. So joints are round, and nothing is blended twice.
// User-interface thread only, and one at a time: all fields share their memory.
#pragma once

#include <windows.h>

#include <functional>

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

  void AddSegment(GraphPoint from, GraphPoint to);
  // Once, after the last segment.
  void Paint(const std::function<COLORREF(int y)>& color_of_row);

 private:
  PixelCanvas& canvas_;
  RECT bounds_;
  int stride_;
  float reach_;  // from the middle of the stroke
};

}  // namespace zorv::host
