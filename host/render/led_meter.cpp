/*
 * Lays out the cells of a bar or column meter and paints them at their present intensities. Both
 * paint functions place their cells by LedCellLayout and hand them to PaintCells, which moves the
 * animation on, asks for another frame while it is not at rest, and passes the intensities to
 * DrawLedDots. Cell 0 is the first to light, so the order of the rectangles decides which way a
 * meter fills.
 */
#include "host/render/led_meter.h"

#include <vector>

#include "host/render/gdi.h"
#include "host/render/glow.h"
#include "host/render/led_dots.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr int kCellDips = 8;
constexpr int kGapDips = 2;

LedCellLayout CellsAlong(const PaintContext& context, int length) {
  return {length, context.Scale(kCellDips), std::max(context.Scale(kGapDips), 1)};
}

// Level colours need a run for each cell; otherwise a single run covers the whole meter.
std::vector<LedCellRun> ColorRuns(const Theme& theme, const LedMeterStyle& style, std::size_t cell_count) {
  const bool dimmed = !theme.UsesDarkChrome();
  if (style.levelColors && theme.displayMode == DisplayMode::kColor) {
    return LedLevelColorRuns(cell_count, SaturationCurve(theme.saturation), dimmed);
  }
  return {{0, cell_count, style.lit, DimmedLedColor(style.unlit, dimmed)}};
}

void PaintCells(const PaintContext& context, const RECT& clip, std::span<const RECT> cells,
                LedMeterAnimation& animation, std::optional<double> percent, const LedMeterStyle& style) {
  // A fresh animation has no last tick, so its first update takes on the value in one step.
  LedMeterAnimation at_rest;
  LedMeterAnimation& shown = context.IsOnScreen() ? animation : at_rest;
  shown.UpdateLedMeterAnimation(percent, cells.size(), GetTickCount64(), context.theme.motion);
  if (shown.IsAnimating()) context.AddDirtyRect(clip);
  // The field only points into the vector from ColorRuns, which lives until this call returns.
  DrawLedDots(context, {cells, shown.Cells(), ColorRuns(context.theme, style, cells.size()), clip,
                        GlowWeight(context.theme) * style.glowScale});
}

}  // namespace

RECT LedGlowBounds(const PaintContext& context, const RECT& meter) {
  const int reach = context.Scale(kLedGlowReachDips);
  // Negative insets enlarge the rectangle.
  return Inset(meter, -reach, -reach);
}

void PaintLedBarMeter(const PaintContext& context, const RECT& rect, LedMeterAnimation& animation,
                      std::optional<double> percent, const LedMeterStyle& style) {
  const RECT clip = style.clip.value_or(rect);
  if (!context.NeedsPaint(clip)) return;

  const LedCellLayout layout = CellsAlong(context, Width(rect));
  std::vector<RECT> cells(layout.count);
  for (int i = 0; i < layout.count; ++i) {
    cells[i] = RectAt(rect.left + layout.Start(i), rect.top, layout.cellSize, Height(rect));
  }
  PaintCells(context, clip, cells, animation, percent, style);
}

void PaintLedColumnMeter(const PaintContext& context, const RECT& rect, LedMeterAnimation& animation,
                         std::optional<double> percent, const LedMeterStyle& style, const LedColumnLabels& labels) {
  const RECT clip = style.clip.value_or(rect);
  if (!context.NeedsPaint(clip)) return;

  // The 27 DIPs leave room for the caption's 24 above and the value's 23 below.
  const RECT band = Inset(rect, context.Scale(8), context.Scale(27));
  const LedCellLayout layout = CellsAlong(context, Height(band));
  std::vector<RECT> cells(layout.count);
  for (int i = 0; i < layout.count; ++i) {
    // Counted upwards from the bottom. With one pixel to a DIP, a band 46 high holds 4 cells with
    // a margin of 4, so the top of cell 0 lies 12 above band.bottom.
    cells[i] = RectAt(band.left, band.bottom - layout.Start(i) - layout.cellSize, Width(band), layout.cellSize);
  }
  PaintCells(context, clip, cells, animation, percent, style);

  const auto draw = [&](std::wstring_view text, HFONT font, const RECT& line, COLORREF color) {
    if (!font) font = SelectFittingFont(context.fonts, text, Width(line));
    DrawTextClippedRaw(context.dc, text, line, {font, color, kLineCenter & ~DT_VCENTER});
  };
  const Theme& theme = context.theme;
  draw(labels.caption, labels.captionFont, {rect.left, rect.top, rect.right, rect.top + context.Scale(24)}, style.lit);
  draw(labels.value, labels.valueFont, {rect.left, rect.bottom - context.Scale(23), rect.right, rect.bottom},
       theme.ApplyDisplayMode(theme.UsesDarkChrome() ? RGB(235, 235, 240) : RGB(28, 28, 28)));
}

}  // namespace zorv::host
