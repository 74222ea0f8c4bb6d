// Paints one line of a history graph as the settings and the theme would have it. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>

#include "host/history/series_builder.h"
#include "host/render/graph_drawing.h"
#include "host/settings/app_settings.h"

namespace zorv::host {

class GraphClock;
class LiveHistory;

// What all graphs of one paint share.
struct GraphOptions {
  GraphTimeAxis axis;
  bool smooth = true;
  bool colorKeyed = true;
};

GraphOptions CurrentGraphOptions(const AppSettings& settings, const LiveHistory& history, const GraphClock& clock);

struct SeriesStyle {
  COLORREF color = 0;
  double scaleMax = 100;       // the value at the top edge
  int markerSize = 0;          // pixels; 0 for no marker
  bool keyedEligible = false;  // may be coloured by its height instead
  LineDash dash = LineDash::kSolid;
  bool glows = true;  // only a solid line does
  int widthDips = 2;
  // How far inside the rectangle the line's plot lies. When absent, just enough for the stroke to stay within it.
  std::optional<SIZE> inset = std::nullopt;
  std::optional<float> markerX = std::nullopt;
};

// Clips to `rect`, and does nothing when that is not being repainted.
void PaintSeries(const PaintContext& context, const GraphOptions& options, const RECT& rect,
                 const HistorySeries& history, const SampleValue& value, const SeriesStyle& style);

}  // namespace zorv::host
