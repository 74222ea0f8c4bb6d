/*
 * Draws the page from a ready-made view and layout and keeps no state between calls. The head,
 * with its title, card, badge, buttons, timeline, summary and status, stays in place; the series
 * blocks and the closing note move with the scroll position and are clipped to the viewport. Entry
 * i of the view's buttons and blocks is drawn in rectangle i of the layout, so the layout must
 * have at least as many rectangles as the view has entries.
 */
#include "host/recorder/trace/flight_recorder_painter.h"

#include "host/recorder/trace/series_chart.h"
#include "host/render/controls.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

// Sizes here are in unscaled units; each use passes through context.Scale.
constexpr int kCardRadius = 4, kButtonRadius = 3;
constexpr int kBlockPadding = 10, kItemGap = 6;
constexpr COLORREF kReplayColor = RGB(255, 157, 26);

// The word stays English in the table and is translated when drawn. The mode is used directly as
// the index, so a new mode needs an entry at its own position, or the lookup reads past the end.
struct ModeBadge {
  const wchar_t* word;
  COLORREF color;
};

// By FlightRecorderMode.
constexpr ModeBadge kModeBadges[] = {{N_(L"LIVE"), RGB(38, 220, 92)},
                                     {N_(L"RECORDING"), RGB(255, 65, 65)},
                                     {N_(L"UNSAVED"), RGB(38, 220, 92)},
                                     {N_(L"REPLAY"), kReplayColor}};

// Built from the theme alone: the default initializers below read it, so theme must stay the first
// member. It is a reference, so a palette must not outlive its theme.
struct Palette {
  const Theme& theme;
  COLORREF background = theme.ThemeColor(RGB(28, 28, 28), RGB(246, 246, 246));
  COLORREF card = theme.ThemeColor(RGB(39, 39, 39), RGB(255, 255, 255));
  COLORREF text = theme.ThemeColor(RGB(238, 238, 238), RGB(28, 28, 28));
  COLORREF secondaryText = theme.ThemeColor(RGB(166, 166, 166), RGB(95, 95, 95));
  COLORREF cardOutline = theme.ThemeColor(RGB(75, 75, 75), RGB(190, 190, 190));
  COLORREF button = theme.ThemeColor(RGB(52, 52, 52), RGB(235, 235, 235));
  COLORREF buttonOutline = theme.ThemeColor(RGB(100, 100, 100), RGB(150, 150, 150));
  COLORREF track = theme.ThemeColor(RGB(80, 80, 80), RGB(180, 180, 180));
};

void PaintBox(const PaintContext& context, const RECT& rect, int radius, COLORREF fill, COLORREF outline) {
  FillRounded(context.dc, rect, context.Scale(radius), fill);
  FrameRounded(context.dc, rect, context.Scale(radius), outline);
}

// Takes English text and translates it before choosing the font, because the width that counts is
// that of the translation. Text that is already translated belongs in DrawTextClippedRaw instead.
void DrawFittedText(const PaintContext& context, const wchar_t* english, const RECT& rect, COLORREF color,
                    UINT format) {
  const std::wstring text = TranslateText(english);
  DrawTextClippedRaw(context.dc, text, rect, {SelectFittingFont(context.fonts, text, Width(rect)), color, format});
}

// The positions are fixed offsets on the page, not part of the layout, so moving the card means
// changing them too. The dot spans 80 to 88 and the word 69 to 99, which puts both centers at 84.
void PaintModeBadge(const PaintContext& context, FlightRecorderMode mode) {
  const ModeBadge& badge = kModeBadges[static_cast<int>(mode)];
  const COLORREF color = context.theme.ApplyDisplayMode(badge.color);
  const int dot = context.Scale(8);
  FillRounded(context.dc, RectAt(context.Scale(27), context.Scale(80), dot, dot), dot / 2, color);
  DrawFittedText(context, badge.word, {context.Scale(39), context.Scale(69), context.Scale(102), context.Scale(99)},
                 AccentTextColor(context.theme, color), kLineLeft);
}

// A disabled button keeps its place and fill; only its outline and caption change color.
void PaintFlightRecorderButton(const PaintContext& context, const Palette& palette, const RECT& rect,
                               const FlightRecorderButton& button) {
  PaintBox(context, rect, kButtonRadius, palette.button, button.enabled ? palette.buttonOutline : palette.cardOutline);
  DrawFittedText(context, button.caption, Inset(rect, context.Scale(3), 0),
                 button.enabled ? palette.text : context.theme.DisabledTextColor(), kLineCenter);
}

// TakeLeft cuts the played part off the track, so the second fill covers just the remainder. At
// progress 0.25 a track 400 pixels wide gets 100 in the replay color and 300 in the track color.
void PaintTimeline(const PaintContext& context, const Palette& palette, const RECT& timeline, double progress) {
  RECT track = CenteredIn(timeline, Width(timeline), context.Scale(4));
  FillSolid(context.dc, TakeLeft(track, static_cast<int>(Width(track) * progress)),
            context.theme.ApplyDisplayMode(kReplayColor));
  FillSolid(context.dc, track, palette.track);
}

// What has no room in the card moves up a line, and there comes before the machine's summary.
void PaintSummaryAndStatus(const PaintContext& context, const Palette& palette, const FlightRecorderView& view,
                           const FlightRecorderLayout& layout) {
  const TextStyle left{context.fonts.body, palette.secondaryText};
  const TextStyle right{context.fonts.body, palette.secondaryText, kLineRight};
  const auto width_of = [&](std::wstring_view text) { return MeasureText(context.fonts.body, text).cx; };

  // Starts as the replay's file name, which is empty outside a replay. A status too wide for the
  // card joins it, status first.
  std::wstring overflow = view.replayFile;
  if (width_of(view.status) <= Width(layout.status)) {
    DrawTextClippedRaw(context.dc, view.status, layout.status, right);
  } else {
    overflow = view.replayFile.empty() ? view.status : view.status + L"  •  " + view.replayFile;
  }
  RECT line = layout.summary;
  if (!overflow.empty()) {
    DrawTextClippedRaw(context.dc, overflow, TakeRight(line, width_of(overflow)), right);
    // TakeRight has already shortened the line, so this compares the summary with what is left.
    // With 600 pixels and an overflow of 250, 350 remain; at scale 1 a summary of 341 plus the gap
    // of 10 no longer fits and is left out.
    if (width_of(view.summary) + context.Scale(kBlockPadding) > Width(line)) return;
  }
  DrawTextClippedRaw(context.dc, view.summary, line, left);
}

void PaintHead(const PaintContext& context, const Palette& palette, const FlightRecorderView& view,
               const FlightRecorderLayout& layout) {
  DrawTextClippedRaw(context.dc, view.title, layout.title, {context.fonts.heading, palette.text});
  PaintBox(context, layout.card, kCardRadius, palette.card, palette.cardOutline);
  PaintModeBadge(context, view.mode);
  for (std::size_t i = 0; i < view.buttons.size(); ++i) {
    PaintFlightRecorderButton(context, palette, layout.buttons[i], view.buttons[i]);
  }
  // An empty timeline rectangle is how the layout says that there is no timeline to draw.
  if (!IsEmpty(layout.timeline)) PaintTimeline(context, palette, layout.timeline, view.replayProgress);
  PaintSummaryAndStatus(context, palette, view, layout);
}

void PaintBlock(const PaintContext& context, const Palette& palette, const RECT& rect, const SeriesBlock& block) {
  const int padding = context.Scale(kBlockPadding);
  // Gives a strip of the block between two unscaled offsets from its top, inset by the padding at
  // both sides. At a scale of 1.5, band(50, 170) runs from 75 to 255 pixels below the top.
  const auto band = [&](int top, int bottom) {
    return RECT{rect.left + padding, rect.top + context.Scale(top), rect.right - padding,
                rect.top + context.Scale(bottom)};
  };
  const COLORREF accent = context.theme.ApplyDisplayMode(block.color);
  const HFONT font = context.fonts.body;
  PaintBox(context, rect, kCardRadius, palette.card, accent);

  RECT title = band(7, 32);
  // The value takes its width first; the title then gets what remains of the strip, so a long
  // title cannot run into the number.
  DrawTextClippedRaw(context.dc, block.valueText, TakeRight(title, context.Scale(95)),
                     {font, AccentTextColor(context.theme, accent), kLineRight});
  DrawTextClippedRaw(context.dc, block.title, title, {font, palette.text});
  DrawTextClippedRaw(context.dc, block.countLabel, band(27, 47), {font, palette.secondaryText});
  DrawSeriesChart(context, band(50, 170), block.aggregate, {accent, palette.card, block.scaleMax});
  if (block.items.empty()) return;

  DrawTextClippedRaw(context.dc, block.itemCaption, band(172, 193), {font, palette.secondaryText});
  // Only the sides and top of this strip matter: its height is zero until the next line stretches
  // it to the block's lower padding.
  RECT grid = band(195, 195);
  grid.bottom = rect.bottom - padding;
  const std::vector<RECT> cells = LayoutItemGrid(grid, static_cast<int>(block.items.size()), context.Scale(kItemGap));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The items share the aggregate's scale and color, so heights can be compared across the
    // block. The loop counts cells, which must not outnumber the items.
    DrawSeriesChart(context, cells[i], block.items[i].values,
                    {accent, palette.card, block.scaleMax, true, block.items[i].name});
  }
}

// Returns English, which is why the caller uses DrawTextClipped rather than the Raw form that
// serves the finished texts.
const wchar_t* ClosingNote(FlightRecorderMode mode) {
  if (mode == FlightRecorderMode::kReplay) {
    return N_(L"Replaying a recorded run. Nothing on this page is live until the replay is closed.");
  }
  return N_(
      L"Record captures every series on this page while you work elsewhere in the app. CPU cores are shown "
      L"individually; GPU, Neural Engine, and Media Engine grids show the hardware engines Windows reports.");
}

}  // namespace

void PaintFlightRecorderPage(const PaintContext& context, const RECT& bounds, const FlightRecorderView& view,
                             const FlightRecorderLayout& layout, int scroll,
                             std::optional<std::size_t> focused_button) {
  const Palette palette{context.theme};
  FillSolid(context.dc, bounds, palette.background);
  // Title and card are repainted as one unit, so a change to either redraws the whole head. The
  // focus ring comes after the buttons to lie on top of them, and its index must be valid in
  // layout.buttons.
  if (context.NeedsPaint(Union(layout.title, layout.card))) {
    PaintHead(context, palette, view, layout);
    if (focused_button) DrawFocusRing(context.dc, layout.buttons[*focused_button], context.dpi);
  }
  // Before the first sample there is nothing to scroll, and the closing note is left out as well.
  if (view.blocks.empty()) return;

  // Keeps blocks that are partly scrolled out from painting over the head.
  const ScopedDcState clip(context.dc, layout.viewport);
  for (std::size_t i = 0; i < view.blocks.size(); ++i) {
    // The layout holds unscrolled positions: a block at 300 with a scroll of 120 appears at 180.
    // Blocks outside the area to repaint are skipped, charts included.
    const RECT rect = Offset(layout.blocks[i], 0, -scroll);
    if (context.NeedsPaint(rect)) PaintBlock(context, palette, rect, view.blocks[i]);
  }
  DrawTextClipped(context.dc, ClosingNote(view.mode), Offset(layout.note, 0, -scroll),
                  {context.fonts.small, palette.secondaryText, DT_WORDBREAK | DT_NOPREFIX});
}

}  // namespace zorv::host
