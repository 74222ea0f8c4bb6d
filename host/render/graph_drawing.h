// Draws the lines and grids of history graphs. Most callers want PaintSeries, in host/shell/series_painter.h. Lengths
// are pixels. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "host/render/graph_scale.h"
#include "host/render/graph_series.h"
#include "host/render/paint_context.h"

namespace zorv::host {

enum class LineDash { kSolid = 0, kDash = 1, kDot = 2 };

struct GraphPen {
  float width = 1;
  COLORREF color = 0;
  LineDash dash = LineDash::kSolid;
};

// All that decides how a series looks.
struct GraphStroke {
  RECT clip{};
  GraphPen pen;
  // When present, the pen's colour gives way to LevelColor at this saturation, from the clip's bottom to its top.
  std::optional<double> keyedSaturation = std::nullopt;
  float markerSize = 0;
  float glow = 0;  // see GlowWeight
};

// Every series is drawn here. The three below are its common forms.
void DrawGraphStroke(const PaintContext& context, const GraphSeries& series, const GraphStroke& stroke);

void DrawGraphSeries(const PaintContext& context, const GraphSeries& series, const RECT& clip, const GraphPen& pen,
                     float marker_size = 0);
void DrawGraphSeriesGlow(const PaintContext& context, const GraphSeries& series, const RECT& clip, const GraphPen& pen,
                         float marker_size, float glow);
// Keyed by height. It fills nothing.
void DrawGraphArea(const PaintContext& context, const GraphSeries& series, const RECT& clip, float width,
                   float marker_size, float glow, double saturation);

// Vertical lines that travel with the samples and fade into the past, and horizontal lines from the top down, 18 DIPs
// apart. It fills with the backdrop only the parts of the plot in `fill`, which do not overlap, first; in one pass
// with the lines, that costs about what the fill alone would.
void DrawGraphGrid(const PaintContext& context, const RECT& plot, const GraphTimeAxis& axis, COLORREF backdrop,
                   COLORREF color, std::span<const RECT> fill = {});

}  // namespace zorv::host
