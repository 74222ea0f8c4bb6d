/*
 * Draws captions, figures, gauges, graphs, LED cells and process rows over a backdrop that is
 * already there. Rectangles come from the layout, fonts and colours from the pen, and values from
 * the caller. PaintMeter branches on the skin's meter style and leaves LED bars to PaintLedBar,
 * which can then run for each frame of an animation. Loads and auxiliary cells are matched to the
 * layout by index, so the caller must pass at least as many as the layout has places.
 */
#include "host/popout/popout_tiles.h"

#include <algorithm>
#include <cmath>

#include "host/popout/popout_gauge.h"
#include "host/popout/skin_shape.h"
#include "host/render/graph_drawing.h"
#include "host/render/led_dots.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using enum PopoutFontSlot;

constexpr float kLedGlowScale = 1.85f;
// Compared with the layout's inner width; in a narrower popout the process name also takes the
// room of the icon.
constexpr int kNarrowestWithIcons = 220;
constexpr COLORREF kExitedColor = RGB(255, 87, 95);
constexpr COLORREF kMovedColor = RGB(87, 255, 115);

std::wstring WholePercent(std::optional<double> percent) {
  return percent ? FormatFixed(std::clamp(*percent, 0.0, 100.0), 0, L"%") : kDash;
}

// An auxiliary cell is a fifth of the window, which has no room for "/sec".
std::wstring_view WithShortUnit(std::wstring_view text) {
  // Drops the last two letters, so "12 MB/sec" becomes "12 MB/s". The result still points into
  // `text` and must not outlive it.
  return text.ends_with(L"/sec") ? text.substr(0, text.size() - 2) : text;
}

}  // namespace

void PopoutTiles::PaintMeter(const PopoutMeterPlace& place, const PopoutModel& model) {
  const PopoutChannel& channel = skin_.Channel(place.kind);
  const PopoutMeter& meter = model.Meter(place.kind);
  const std::wstring caption = PopoutMeterCaption(place.kind);
  const COLORREF primary = pen_.OverWindow(skin_.primaryInk);
  RECT cell = place.cell;
  if (skin_.meterStyle == SkinMeterStyle::kRows) {
    // The rest of the line belongs to the LED bar, which PaintLedBar starts just after this
    // caption's width.
    return Text(caption, TakeLeft(cell, pen_.Fonts().PopoutCaptionSize().cx), kLabel, pen_.ChannelInk(channel.lit));
  }

  // The caption strip ends 21 dips down and BodyOf starts at 23, so the two do not overlap.
  const RECT line{cell.left + S(4), cell.top + S(4), cell.right - S(4), cell.top + S(21)};
  const RECT body = BodyOf(cell);
  if (skin_.meterStyle == SkinMeterStyle::kVertical) {
    // The caption can have the whole strip here, because PaintColumn writes the figure at the
    // foot.
    Text(caption, line, kLabel, primary, kLineCenter);
    return PaintColumn(body, place.kind, model);
  }

  Text(caption, Inset(line, S(3), 0), kLabel, pen_.ChannelInk(channel.lit));
  Text(WholePercent(meter.percent), Inset(line, S(3), 0), kValue, primary, kLineRight);
  if (skin_.meterStyle == SkinMeterStyle::kGauge) {
    // An unknown percentage leaves the gauge at zero, while the text above shows a dash. A gauge
    // set for the channel wins over the skin's.
    DrawPopoutGauge(context_, body, meter.percent.value_or(0), channel.gauge.value_or(skin_.gauge), channel.accent,
                    pen_.TileColor(), skin_.tileGlow);
  } else if (skin_.meterStyle == SkinMeterStyle::kGraph) {
    PaintGraph(body, meter.history, pen_.OverTile(channel.lit));
  }
}

void PopoutTiles::PaintLedBar(const PopoutMeterPlace& place, std::optional<double> percent,
                              LedMeterAnimation& animation) {
  // `room` is how far the glow may spread: the meter's own tile, or in the rows style the whole
  // meter area, neighbouring lines included.
  RECT bar = BodyOf(place.cell), room = place.cell;
  if (skin_.meterStyle == SkinMeterStyle::kRows) {
    bar = CenteredIn(place.cell, Width(place.cell), S(6));
    // Only the left edge moves, past the caption and a gap of 6 dips; the right edge stays at the
    // end of the line.
    bar.left += pen_.Fonts().PopoutCaptionSize().cx + S(6);
    room = layout_.meterArea;
  } else if (skin_.meterStyle != SkinMeterStyle::kBars) {
    return;
  }
  // No more than its light can reach, since this is what each of its frames repaints.
  const RECT glow = LedGlowBounds(context_, bar);
  RECT clip{};
  IntersectRect(&clip, &glow, &room);
  const PopoutChannel& channel = skin_.Channel(place.kind);
  PaintLedBarMeter(context_, bar, animation, percent,
                   {.lit = pen_.OverTile(channel.lit),
                    .unlit = pen_.OverTile(channel.unlit),
                    .glowScale = kLedGlowScale,
                    .clip = clip});
}

void PopoutTiles::PaintGraph(const RECT& body, std::span<const double> history, COLORREF lit) {
  constexpr int kGridBands = 4;
  // Four bands need three lines: a body 80 pixels high gets them at 20, 40 and 60.
  for (int line = 1; skin_.showsGrid && line < kGridBands; ++line) {
    FillSolid(context_.dc, RectAt(body.left, body.top + line * Height(body) / kGridBands, Width(body), 1),
              pen_.OverTile(skin_.tileStroke));
  }
  // One point makes no line, and the division by size() - 1 below would be by zero.
  if (history.size() < 2) return;

  const double width = std::max(1, Width(body) - 1), height = std::max(1, Height(body) - 2);
  GraphSeries series;
  std::vector<GraphPoint>& points = series.runs.emplace_back();
  for (std::size_t i = 0; i < history.size(); ++i) {
    // The oldest point lies at the left edge and the newest at the right. With a width of 100,
    // three points land 0.5, 50.5 and 100.5 from the left; a value of 50 lies halfway up the
    // height.
    points.push_back({static_cast<float>(body.left + 0.5 + width * i / (history.size() - 1)),
                      static_cast<float>(body.bottom - 0.5 - height * history[i] / 100)});
  }
  // A dip more on each side leaves room for the thickness of a line that runs along the edge.
  DrawGraphSeries(context_, series, Inset(body, -S(1), -S(1)), {static_cast<float>(std::max(1, S(1))), lit});
}

void PopoutTiles::PaintColumn(const RECT& body, SkinChannelKind kind, const PopoutModel& model) {
  // A skin with tileGloss but no ground gets the plain tile colour behind its cells.
  if (skin_.ground || skin_.tileGloss) {
    FillSolid(context_.dc, body, skin_.ground ? pen_.OverTile(*skin_.ground) : pen_.TileColor());
  }
  const auto inset = [&](float dips) { return ScaleSkinLength(dips, context_.dpi); };
  const SkinInsets& insets = skin_.meterInset;
  RECT cells{body.left + inset(insets.leading), body.top + inset(insets.top), body.right - inset(insets.trailing),
             body.bottom - inset(insets.bottom)};
  // The figure's band is cut off first, and the cells share the height that is left.
  const RECT band = TakeBottom(cells, S(22));

  const PopoutChannel& channel = skin_.Channel(kind);
  const std::optional<double> percent = model.Meter(kind).percent;
  const int gap = std::max(1, S(2));
  const LedCellLayout column(std::max(1, Height(cells)), S(8), gap);
  // Rounded up, so that any load above zero lights a cell: of 20 cells, 1 percent lights one and
  // 52 percent lights eleven.
  const double lit_cells = std::ceil(column.count * std::clamp(percent.value_or(0), 0.0, 100.0) / 100);
  // The gaps between the parts are taken off before dividing: 41 pixels in two parts with a gap of
  // 2 give 19 each, and the spare pixel stays at the right.
  const int width = std::max(1, (Width(cells) - (skin_.split - 1) * gap) / skin_.split);
  const COLORREF unlit = DimmedLedColor(pen_.OverTile(channel.unlit), !context_.theme.UsesDarkChrome());
  for (int cell = 0; cell < column.count; ++cell) {
    // Cell 0 is the lowest, so the column fills from the bottom.
    const int top = cells.bottom - column.Start(cell) - column.cellSize;
    for (int part = 0; part < skin_.split; ++part) {
      FillSolid(context_.dc, RectAt(cells.left + part * (width + gap), top, width, column.cellSize),
                cell < lit_cells ? pen_.OverTile(channel.lit) : unlit);
    }
  }
  // The thermal column is filled by its percentage of full scale but labelled in degrees. The
  // label may reach 4 dips past the body on either side.
  FittedText(kind == SkinChannelKind::kThermal ? FormatOptionalTemperature(model.hottestCelsius)
                                               : FormatOptionalPercent(percent),
             {body.left - S(4), band.top, body.right + S(4), band.bottom}, kRowValue, pen_.ChannelInk(channel.lit));
}

void PopoutTiles::PaintProcessorGrid(std::span<const double> loads) {
  const COLORREF lit = pen_.OverTile(skin_.Channel(SkinChannelKind::kCpu).lit);
  // Runs over the layout's cells, of which there may be none, and not over the loads. A load is
  // the share of the lit colour: 0 stays black and 1 shows it in full.
  for (std::size_t i = 0; i < layout_.processorCells.size(); ++i) {
    FillSolid(context_.dc, layout_.processorCells[i],
              context_.theme.ApplyDisplayMode(BlendColor(RGB(0, 0, 0), lit, loads[i])));
  }
}

void PopoutTiles::PaintAuxiliaryRow(std::span<const PopoutAuxiliaryCell> cells) {
  for (std::size_t i = 0; i < layout_.auxiliaryCells.size(); ++i) {
    const RECT& cell = layout_.auxiliaryCells[i];
    const COLORREF ink = pen_.ChannelInk(skin_.Channel(kAuxiliaryCells[i]).accent);
    FittedText(cells[i].caption, {cell.left + S(3), cell.top + S(3), cell.right - S(3), cell.top + S(20)}, kAuxCaption,
               ink);
    RECT values{cell.left + S(2), cell.top + S(19), cell.right - S(2), cell.bottom - S(2)};
    // Each cell must have at least one line, or this divides by zero. In 40 pixels two lines get
    // 20 each, and a single line gets all 40.
    const int line_height = Height(values) / static_cast<int>(cells[i].lines.size());
    for (const std::wstring& line : cells[i].lines) {
      FittedText(WithShortUnit(line), TakeTop(values, line_height), kAuxLine, ink);
    }
  }
}

void PopoutTiles::PaintProcessHeading(int shown) {
  const RECT row = layout_.ProcessRow(0);
  const int top = layout_.processTile.top;
  // The sides come from the first process row, so the heading lines up with the columns below it.
  RECT line{row.left, top + S(5), row.right, top + S(24)};
  const std::wstring column = TranslateText(L"CPU");
  const int column_width = MeasureText(pen_.Fonts().GetPopoutFont(kHeading), column).cx;
  // TakeRight removes this column from `line`, so the count drawn next cannot run into it.
  Text(column, TakeRight(line, column_width + S(2)), kHeading, pen_.OverWindow(skin_.secondaryInk), kLineRight);
  const std::wstring count = std::to_wstring(shown);
  Text(shown == 1 ? FormatPlaceholders(L"TOP %1 PROCESS", {count}) : FormatPlaceholders(L"TOP %1 PROCESSES", {count}),
       line, kHeading, pen_.ChannelInk(skin_.Channel(SkinChannelKind::kCpu).accent));
  FillSolid(context_.dc, RectAt(row.left, top + S(27), Width(row), 1),
            pen_.OverTile(skin_.ruleInk.value_or(skin_.tileStroke)));
}

void PopoutTiles::PaintProcessRow(int index, const ProcessAttributionRow& process, HICON icon) {
  RECT row = layout_.ProcessRow(index);
  // The icon's room is kept even when `icon` is null, so that the names stay in line.
  if (Width(layout_.inner) >= S(kNarrowestWithIcons)) {
    const RECT at = CenteredIn(TakeLeft(row, S(14)), S(14), S(14));
    if (icon) DrawIconEx(context_.dc, at.left, at.top, icon, Width(at), Height(at), 0, nullptr, DI_NORMAL);
    row.left += S(6);
  }
  const COLORREF secondary = pen_.OverWindow(skin_.secondaryInk);
  // The percentage takes its 55 dips first; the name gets what remains, less a gap of 4.
  Text(FormatOptionalPercent(process.cpuPercent), TakeRight(row, S(55)), kRowValue,
       process.exited ? secondary : pen_.ChannelInk(skin_.Channel(SkinChannelKind::kCpu).accent), kLineRight);
  row.right -= S(4);
  Text(Utf8ToWide(process.name), row, kRow, process.exited ? secondary : pen_.OverWindow(skin_.primaryInk));
}

// The tint is mixed with the tile colour and painted opaque; the fading is left to the view, which
// blends the finished row. An exited row is filled edge to edge, a moved one as a rounded bar
// slightly less high.
void PopoutTiles::PaintRowHighlight(int index, bool exited) {
  const RECT row = layout_.ProcessRow(index);
  const auto tint = [&](COLORREF color, double amount) {
    return BlendColor(pen_.TileColor(), context_.theme.ApplyDisplayMode(color), amount);
  };
  if (exited) return FillSolid(context_.dc, row, tint(kExitedColor, 0.3));
  FillRounded(context_.dc, Inset(row, 0, std::max(1, S(1))), S(3), tint(kMovedColor, 0.46));
}

void PopoutTiles::Text(std::wstring_view text, const RECT& rect, PopoutFontSlot slot, COLORREF color, UINT format) {
  pen_.DrawPopoutText(context_, text, rect, {pen_.Fonts().GetPopoutFont(slot), color, format});
}

void PopoutTiles::FittedText(std::wstring_view text, const RECT& rect, PopoutFontSlot slot, COLORREF color) {
  pen_.DrawPopoutText(context_, text, rect, {pen_.Fonts().FittingFont(slot, text, Width(rect)), color, kLineCenter});
}

// At 96 dpi a tile of 100 by 80 at the origin has its body from (7, 23) to (93, 74).
RECT PopoutTiles::BodyOf(const RECT& tile) const {
  return {tile.left + S(7), tile.top + S(23), tile.right - S(7), tile.bottom - S(6)};
}

}  // namespace zorv::host
