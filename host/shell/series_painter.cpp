/*
 * Turns one recorded series into points and draws them as a line with an optional marker, glow and
 * height-based colouring. CurrentGraphOptions gathers the time axis and switches once, and the
 * same options then go to each PaintSeries call, so that graphs painted together agree on what
 * "now" is.
 */
#include "host/shell/series_painter.h"

#include <algorithm>

#include "host/render/glow.h"
#include "host/render/rect.h"
#include "host/shell/graph_clock.h"
#include "host/shell/live_history.h"

namespace zorv::host {

GraphOptions CurrentGraphOptions(const AppSettings& settings, const LiveHistory& history, const GraphClock& clock) {
  return {MakeGraphTimeAxis(clock.Now(), history.GraphPixelInterval(), settings.compressedGraphTime,
                            settings.graphHistoryMultiplier),
          settings.smoothGraphCurves, settings.colorKeyedGraphs};
}

void PaintSeries(const PaintContext& context, const GraphOptions& options, const RECT& rect,
                 const HistorySeries& history, const SampleValue& value, const SeriesStyle& style) {
  if (!context.NeedsPaint(rect)) return;

  const int width = context.Scale(style.widthDips);
  // Half the stroke lies outside its centre line, so half the width, rounded up, is kept free plus
  // a scaled pixel: a width of 3 gives 2 + Scale(1).
  const int stroke_room = (width + 1) / 2 + context.Scale(1);
  const SIZE inset = style.inset.value_or(SIZE{stroke_room, stroke_room});
  const RECT plot = Inset(rect, inset.cx, inset.cy);
  // Kept from series to series, since a frame of a grid draws hundreds. User-interface thread only, like all painting.
  static GraphSeries series;
  BuildSeriesPoints(history, value, {plot.left, plot.top, plot.right, plot.bottom}, options.axis, style.scaleMax,
                    options.smooth, series);
  if (series.marker && style.markerX) series.marker->x = std::clamp<float>(*style.markerX, plot.left, plot.right);

  const Theme& theme = context.theme;
  const GraphPen pen{static_cast<float>(width), style.color, style.dash};
  const auto marker_size = static_cast<float>(style.markerSize);
  const float glow = style.glows && style.dash == LineDash::kSolid ? GlowWeight(theme) : 0;
  // Colouring by height needs the style, the setting and the colour display mode to agree. This
  // branch takes just the pen's width, so style.color and the dash have no effect in it.
  if (style.keyedEligible && options.colorKeyed && theme.displayMode == DisplayMode::kColor) {
    DrawGraphArea(context, series, rect, pen.width, marker_size, glow, SaturationCurve(theme.saturation));
  } else {
    DrawGraphSeriesGlow(context, series, rect, pen, marker_size, glow);
  }
}

}  // namespace zorv::host
