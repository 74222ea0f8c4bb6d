// One chart of the Flight Recorder page. Its samples lie evenly across it. User-interface thread only.
#pragma once

#include <windows.h>

#include <string_view>

#include "host/recorder/trace/trace_model.h"
#include "host/render/graph_series.h"
#include "host/render/paint_context.h"

namespace zorv::host {

struct ChartStyle {
  COLORREF accent, frame;
  double scaleMax;
  bool compact = false;
  std::wstring_view title = {};
};

// The accents are too pale to read on a light page.
COLORREF AccentTextColor(const Theme& theme, COLORREF accent);

// An absent value breaks the line.
GraphSeries ChartPolylines(const RECT& plot, const TraceValues& values, double scale_max);

void DrawSeriesChart(const PaintContext& context, const RECT& rect, const TraceValues& values, const ChartStyle& style);

}  // namespace zorv::host
