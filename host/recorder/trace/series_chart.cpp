/*
 * Draws one series as a small chart, layer by layer: tinted background, title, grid, filled area,
 * line and frame. ChartPolylines turns the values into runs of points, split where values are
 * missing, and both the fill and the line are drawn from these runs. Compact charts get a coarser
 * grid, thinner lines and no fill.
 */
#include "host/recorder/trace/series_chart.h"

#include <algorithm>
#include <cmath>

#include "host/render/gdi.h"
#include "host/render/graph_drawing.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr int kPlotInset = 2;  // pixels
constexpr int kCornerRadius = 3;
// Unlike the inset and radius above, this and the smallest size are scaled for the display.
constexpr int kTitleHeight = 14;
constexpr SIZE kSmallestTitledChart = {38, 32};

void DrawChartGrid(HDC dc, const RECT& plot, COLORREF background, bool compact) {
  const COLORREF minor = BlendColor(background, RGB(128, 128, 128), 0.14);
  const COLORREF major = BlendColor(background, RGB(150, 150, 150), 0.24);
  const int columns = compact ? 4 : 30, rows = compact ? 2 : 6;
  for (int i = 1; i < columns; ++i) {
    FillSolid(dc, RectAt(plot.left + Width(plot) * i / columns, plot.top, 1, Height(plot)), i % 5 == 0 ? major : minor);
  }
  for (int i = 1; i < rows; ++i) {
    FillSolid(dc, RectAt(plot.left, plot.top + Height(plot) * i / rows, Width(plot), 1), i % 2 == 0 ? major : minor);
  }
}

// Closes each run down to the bottom as its own polygon, so gaps stay unfilled. Runs must not be
// empty, since their first and last points are read.
void FillUnderRuns(HDC dc, const GraphSeries& series, const RECT& plot, COLORREF color) {
  const ScopedDcState state(dc, plot);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(DC_BRUSH));
  SetDCBrushColor(dc, color);
  for (const std::vector<GraphPoint>& run : series.runs) {
    std::vector<POINT> outline;
    outline.reserve(run.size() + 2);
    for (const GraphPoint& point : run) outline.push_back({std::lround(point.x), std::lround(point.y)});
    // Right corner first, then left; the other way round the outline would cross itself.
    outline.push_back({outline.back().x, plot.bottom});
    outline.push_back({outline.front().x, plot.bottom});
    Polygon(dc, outline.data(), static_cast<int>(outline.size()));
  }
}

}  // namespace

// Light themes mix 35 percent black into the accent to keep text readable.
COLORREF AccentTextColor(const Theme& theme, COLORREF accent) {
  return theme.UsesDarkChrome() ? accent : BlendColor(accent, RGB(0, 0, 0), 0.35);
}

// Spreads the values over the full width however few there are: 61 values on 300 pixels lie 5
// apart. Values outside the scale are clamped to the plot.
GraphSeries ChartPolylines(const RECT& plot, const TraceValues& values, double scale_max) {
  GraphSeries series;
  // One value would make the step a division by zero.
  if (values.size() < 2) return series;
  const double step = std::max(Width(plot), 1) / static_cast<double>(values.size() - 1);
  const double height = std::max(Height(plot), 1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!values[i]) continue;
    if (i == 0 || !values[i - 1]) series.runs.emplace_back();
    series.runs.back().push_back(
        {static_cast<float>(plot.left + step * static_cast<double>(i)),
         static_cast<float>(plot.bottom - height * std::clamp(*values[i] / scale_max, 0., 1.))});
  }
  // A lone value between gaps makes no line: 10, missing, 20, 30 leaves just the run from 20 to
  // 30.
  std::erase_if(series.runs, [](const auto& run) { return run.size() < 2; });
  return series;
}

void DrawSeriesChart(const PaintContext& context, const RECT& rect, const TraceValues& values,
                     const ChartStyle& style) {
  if (!context.NeedsPaint(rect)) return;
  const bool dark = context.theme.UsesDarkChrome();
  const COLORREF base = context.theme.ThemeColor(RGB(27, 31, 30), RGB(247, 250, 249));
  const COLORREF background = BlendColor(base, style.accent, dark ? 0.05 : 0.035);
  const auto tint = [&](double amount) { return BlendColor(background, style.accent, amount); };
  FillSolid(context.dc, rect, background);

  // A chart too small for its title gives that room to the line.
  RECT plot = Inset(rect, kPlotInset, kPlotInset);
  if (!style.title.empty() && Width(rect) >= context.Scale(kSmallestTitledChart.cx) &&
      Height(rect) >= context.Scale(kSmallestTitledChart.cy)) {
    const RECT title = Offset(Inset(TakeTop(plot, context.Scale(kTitleHeight)), kPlotInset, 0), 0, -1);
    DrawTextClippedRaw(context.dc, style.title, title,
                       {context.fonts.small, dark ? tint(0.78) : AccentTextColor(context.theme, style.accent)});
  }
  if (!IsEmpty(plot)) {
    DrawChartGrid(context.dc, plot, background, style.compact);
    const GraphSeries series = ChartPolylines(plot, values, style.scaleMax);
    if (!style.compact) FillUnderRuns(context.dc, series, plot, tint(0.13));
    // The last point lies on plot.right and a zero on plot.bottom, both outside an exclusive
    // rectangle, hence the extra pixel.
    const RECT clip = {plot.left, plot.top, plot.right + 1, plot.bottom + 1};
    const float scale = context.ScaleFactor();
    // The wide, faint stroke goes first to form a glow around the line.
    DrawGraphSeries(context, series, clip, {(style.compact ? 2 : 5) * scale, tint(dark ? 0.38 : 0.26)});
    DrawGraphSeries(context, series, clip, {(style.compact ? 1 : 2) * scale, style.accent});
  }
  FrameRounded(context.dc, rect, kCornerRadius, BlendColor(style.frame, style.accent, 0.72));
}

}  // namespace zorv::host
