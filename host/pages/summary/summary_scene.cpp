#include "host/pages/summary/summary_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include "host/render/gdi.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr int kTileRadiusDips = 4;
constexpr int kPlotRadiusDips = 2;

int MarkX(const SummaryScene& scene, const RECT& plot, const HistoryMark& mark) {
  const double fraction = HistoryTimeFraction(mark.time, Width(plot), scene.graphOptions.axis);
  return plot.right - static_cast<int>(std::lround(std::clamp(fraction, -1.0, 2.0) * Width(plot)));
}

// It lies under the lines, which are what the range was chosen by.
void DrawRangeBand(const SummaryScene& scene, const RECT& plot) {
  const HistorySelection& selection = scene.selection;
  if (!selection.mark || !selection.rangeEnd) return;
  const auto [left, right] =
      std::minmax({MarkX(scene, plot, *selection.mark), MarkX(scene, plot, *selection.rangeEnd)});
  const Theme& theme = scene.context.theme;
  const COLORREF tint = theme.UsesDarkChrome() ? theme.ApplyDisplayMode(RGB(51, 235, 255)) : RGB(64, 64, 64);
  FillSolid(scene.context.dc,
            {std::max<LONG>(left, plot.left), plot.top, std::min<LONG>(right, plot.right), plot.bottom},
            BlendColor(scene.palette.plot, tint, 0.14));
}

void DrawMarkLine(const SummaryScene& scene, const RECT& plot, const HistoryMark& mark) {
  const int x = MarkX(scene, plot, mark);
  if (x < plot.left || x > plot.right) return;
  const Theme& theme = scene.context.theme;
  const COLORREF ink = theme.UsesDarkChrome() ? theme.ApplyDisplayMode(RGB(255, 255, 255)) : RGB(0, 0, 0);
  const float center = static_cast<float>(x) + 0.5f;
  const GraphSeries line{.runs = {{{center, static_cast<float>(plot.top)}, {center, static_cast<float>(plot.bottom)}}}};
  DrawGraphSeries(scene.context, line, plot,
                  {scene.context.ScaleFactor(), BlendColor(scene.palette.plot, ink, 0.88), LineDash::kDash});
}

void ExcludeFillCores(HDC dc, const RECT& rect, int radius, const RECT& within) {
  for (RECT core : RoundedFillCore(rect, radius)) {
    if (IntersectRect(&core, &core, &within)) ExcludeClipRect(dc, core.left, core.top, core.right, core.bottom);
  }
}

}  // namespace

const HistorySeries& SummaryScene::Series(const std::optional<core::SeriesKey>& key) const {
  static const HistorySeries kNone;
  return key ? graphs.Series(*key) : kNone;
}

void FillAroundSummaryTiles(const SummaryScene& scene, std::initializer_list<RECT> tiles) {
  const HDC dc = scene.context.dc;
  std::vector<RECT> cores;
  for (const RECT& tile : tiles) {
    std::ranges::copy_if(RoundedFillCore(tile, scene.Scale(kTileRadiusDips)), std::back_inserter(cores),
                         [](const RECT& core) { return !IsEmpty(core); });
  }
  if (VisibleOnlyWithin(dc, scene.layout.bounds, cores)) return;
  const ScopedClip around_tiles(dc);
  for (const RECT& core : cores) ExcludeClipRect(dc, core.left, core.top, core.right, core.bottom);
  FillSolid(dc, scene.layout.bounds, scene.palette.background);
}

// A plot of its own colour is filled over the tile's, within the tile's frame.
bool DrawSummaryTile(const SummaryScene& scene, const RECT& tile, COLORREF border, const RECT& plot) {
  if (IsEmpty(tile) || !scene.context.NeedsPaint(tile)) return false;
  const HDC dc = scene.context.dc;
  const int radius = scene.Scale(kTileRadiusDips);
  const bool own_plot = scene.palette.plot != scene.palette.tile;
  // Where only a plot clear of the tile's corners is being repainted, as in a step of its motion, the tile shows only
  // in the plot's own corners, which the plot fills.
  const bool only_plot = own_plot && !IsEmpty(plot) && Encloses(Inset(tile, radius, radius), plot) &&
                         VisibleOnlyWithin(dc, tile, std::span(&plot, 1));
  if (!only_plot) {
    const ScopedClip under_plot(dc);
    if (own_plot) ExcludeFillCores(dc, plot, scene.Scale(kPlotRadiusDips), Inset(tile, scene.Scale(1), scene.Scale(1)));
    FillRounded(dc, tile, radius, scene.palette.tile);
  }
  FrameRounded(dc, tile, radius, border, scene.Scale(1));
  return true;
}

void DrawLabelAndValue(const SummaryScene& scene, const RECT& row, std::wstring_view label, std::wstring_view value,
                       COLORREF value_color) {
  const PaintContext& context = scene.context;
  if (!context.NeedsPaint(row)) return;
  RECT rest = row;
  if (!value.empty()) TakeRight(rest, MeasureText(context.fonts.body, value).cx + scene.Scale(8));

  // The two fonts carry their letters at different heights, so they share a baseline rather than a centre.
  const UiFonts& fonts = context.fonts;
  const int baseline = row.bottom - scene.Scale(6);
  const auto draw = [&](std::wstring_view text, RECT rect, const FontMetrics& metrics, const TextStyle& style) {
    rect.top = baseline - metrics.ascent;
    DrawTextClippedRaw(context.dc, text, rect, {style.font, style.color, style.format & ~DT_VCENTER});
  };
  draw(label, rest, fonts.smallTitleMetrics, {fonts.smallTitle, scene.palette.text});
  draw(value, row, fonts.bodyMetrics, {fonts.body, value_color, kLineRight});
}

void DrawSummaryHistoryGraph(const SummaryScene& scene, const RECT& plot, const HistorySeries& history, COLORREF color,
                             PercentRange range, std::span<const SummaryLine> further_lines) {
  const SummaryPalette& palette = scene.palette;
  const HDC dc = scene.context.dc;
  // The grid fills the plot in the same pass, unless a range band must lie between the two. The plot's corners show
  // the tile around them; without a graphics device they are drawn with the grid, straight into the back buffer.
  const int radius = scene.Scale(kPlotRadiusDips);
  const bool own_plot = palette.plot != palette.tile, banded = scene.selection.mark && scene.selection.rangeEnd;
  const bool corners_in_place = own_plot && !banded && !GpuRecording::Of(dc);
  const std::array<RECT, 8> frame = RoundedFrameParts(plot, radius);
  const std::span<const RECT> corners = std::span(frame).last(4);
  if (own_plot && !corners_in_place) {
    for (const RECT& corner : corners) FillSolid(dc, corner, palette.tile);
    banded ? FillRounded(dc, plot, radius, palette.plot) : FillRoundedCorners(dc, plot, radius, palette.plot);
  }
  DrawRangeBand(scene, plot);

  // The grid and the lines share one canvas, which asks GDI for the plot's pixels once.
  PixelCanvas canvas(dc, plot);
  if (corners_in_place) {
    for (const RECT& corner : corners) canvas.Fill(corner, palette.tile);
    FillRoundedCorners(canvas, plot, radius, palette.plot);
  }
  std::array<RECT, 3> fill{};
  if (own_plot && !banded) fill = RoundedFillParts(plot, radius);
  PaintContext within = scene.context;
  within.canvas = &canvas;
  DrawGraphGrid(within, plot, scene.graphOptions.axis, palette.plot, palette.grid, fill);
  const auto draw_line = [&](const SampleValue& value, SeriesStyle style) {
    style.markerSize = scene.Scale(Height(plot) >= scene.Scale(30) ? 6 : 3);
    if (!style.inset) style.inset = SIZE{0, 1};
    PaintSeries(within, scene.graphOptions, plot, history, value, style);
  };
  // As a percentage of the range, since a series cannot be scaled to less than 1, which a range may well be.
  draw_line(
      [range](const HistorySample& sample) -> std::optional<double> {
        if (!sample.value) return std::nullopt;
        return (*sample.value - range.low) / (range.high - range.low) * 100;
      },
      {.color = color});
  for (const SummaryLine& line : further_lines) draw_line(line.value, line.style);
}

void DrawSummaryMarkerAndFrame(const SummaryScene& scene, const RECT& plot, COLORREF frame_color) {
  if (scene.selection.mark) DrawMarkLine(scene, plot, *scene.selection.mark);
  if (scene.selection.rangeEnd) DrawMarkLine(scene, plot, *scene.selection.rangeEnd);
  const HDC dc = scene.context.dc;
  const int radius = scene.Scale(kPlotRadiusDips);
  if (GpuRecording::Of(dc)) return FrameRounded(dc, plot, radius, frame_color, scene.Scale(1));
  PixelCanvas canvas(dc, plot);
  FrameRounded(canvas, plot, radius, frame_color, scene.Scale(1));
}

}  // namespace zorv::host
