/*
 * Lays out and paints a panel from top to bottom: the overall score in large LED digits, a table
 * of three rows with two ratios each, and a footnote. DrawScorePanel divides the height first,
 * then cuts strips off one shrinking rectangle, so its drawing calls must keep their order.
 * Nothing is stored between paints: colors and fonts are derived anew from the paint context.
 * Missing results go through the same path as zero ratios, and a flag tells the table to dim them.
 */
#include "host/benchmarks/page/score_panel.h"

#include <algorithm>

#include "core/build_info.h"
#include "host/benchmarks/benchmark_kind.h"
#include "host/render/gauge_dial.h"
#include "host/render/glow.h"
#include "host/render/led_text.h"
#include "host/render/rect.h"
#include "host/render/text.h"

namespace zorv::host {
namespace {

// Lengths here are unscaled and pass through PaintContext::Scale before use; kDigitCells is a
// count.
constexpr int kDigitsGap = 14;
constexpr int kDigitsHeight = 120;
constexpr int kDigitCells = 5;
constexpr int kTableGap = 28;
constexpr int kLabelWidth = 52;
constexpr SIZE kCell = {108, 30};
constexpr int kCellGap = 22;
constexpr int kCaptionHeight = 16;
constexpr int kRowGap = 12;
constexpr int kFootnoteMargin = 16;
constexpr UINT kTopCentered = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX;

struct ScoreRow {
  const wchar_t* label;
  const wchar_t* captions[2];
};

// The order must match that of the ratios: DrawRatioTable walks both in step and takes two ratios
// per row, so swapping rows or captions here would mislabel the numbers.
constexpr ScoreRow kRows[] = {{N_(L"CPU:"), {N_(L"Single"), N_(L"Multi")}},
                              {N_(L"GPU:"), {N_(L"Compute"), N_(L"Graphics")}},
                              {N_(L"Disk:"), {N_(L"Read"), N_(L"Write")}}};

HFONT CaptionFont(const PaintContext& context) { return GetDisplayFont(context.Scale(11)); }

// The font's own height wins over the scaled minimum, so captions are not cut off where the font
// comes out taller. RowPitch and the caption rectangles both use this and therefore agree.
int LineHeight(const PaintContext& context, int at_least) {
  return std::max(TextMetricsOf(CaptionFont(context)).height, context.Scale(at_least));
}

// From the top of one row to the top of the next: the cell, its caption line and the gap. With a
// scale of 1 and a caption line of 16 that is 30 + 12 + 16 = 58.
int RowPitch(const PaintContext& context) {
  return context.Scale(kCell.cy + kRowGap) + LineHeight(context, kCaptionHeight);
}

COLORREF DimmedReadout(const Theme& theme) {
  const std::optional<COLORREF> vfd = theme.VfdTextColor();
  return vfd ? BlendColor(RGB(0, 0, 0), *vfd, 0.35) : theme.ApplyDisplayMode(RGB(26, 96, 104));
}

void DrawScoreDigits(const PaintContext& context, const RECT& rect, int score) {
  const DialColors colors = MakeDialColors(context.theme, 0, 0);
  const LedTextStyle style = {.fontHeight = Height(rect),
                              .lit = colors.readout,
                              .minimumCells = kDigitCells,
                              .glow = GlowWeight(context.theme),
                              .glowColor = colors.readoutGlow};
  const std::wstring text = std::to_wstring(score);
  // Lit dots cannot be read on a light page.
  if (!context.theme.UsesDarkChrome()) {
    // The backing is larger than the digits: at a height of 120 it is 30 wider than the text and
    // 135 tall. It has to be filled before the digits are drawn, or it would cover them.
    FillRounded(context.dc, CenteredIn(rect, MeasureLedText(text, style) + Height(rect) / 4, Height(rect) * 9 / 8),
                context.Scale(6), RGB(0, 0, 0));
  }
  DrawLedDigits(context, text, Center(rect), style);
}

// The valid flag changes just the color of the digits; the ratios are formatted and drawn either
// way.
void DrawRatioTable(const PaintContext& context, const RECT& area, const BenchmarkSextet& ratios, bool valid) {
  const Theme& theme = context.theme;
  const TextStyle label = {GetDisplayFont(context.Scale(13)), theme.ThemeColor(RGB(238, 238, 238), RGB(24, 24, 24)),
                           DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX};
  const TextStyle caption = {CaptionFont(context), theme.ThemeColor(RGB(180, 180, 180), RGB(85, 85, 85)), kTopCentered};
  const LedTextStyle digits = {.fontHeight = context.Scale(19),
                               .lit = valid ? MakeDialColors(theme, 0, 0).readout : DimmedReadout(theme),
                               .unlitCells = false};
  const int gap = context.Scale(kCellGap);
  // Centers labels and cells as one block. At a scale of 1 it is 52 + 2 * (22 + 108) = 312 wide,
  // so it starts 156 left of the center and the labels end 104 left of it.
  const int labels_end = Center(area).x - context.Scale(2 * (kCellGap + kCell.cx) - kLabelWidth) / 2;

  int top = area.top;
  for (auto ratio = ratios.begin(); const ScoreRow& row : kRows) {
    // TakeLeft cuts the label, the gaps and the cells off this strip in turn, so their order here
    // is their order on screen.
    RECT rest = {area.left, top, area.right, top + context.Scale(kCell.cy)};
    DrawTextClipped(context.dc, row.label, TakeLeft(rest, labels_end - area.left), label);
    for (const wchar_t* name : row.captions) {
      TakeLeft(rest, gap);
      const RECT cell = TakeLeft(rest, context.Scale(kCell.cx));
      FillRounded(context.dc, cell, context.Scale(2), RGB(0, 0, 0));
      DrawLedDigits(context, Utf8ToWide(FormatBenchmarkScore(*ratio++)), Center(cell), digits);
      DrawTextClipped(
          context.dc, name,
          RectAt(cell.left, cell.bottom + context.Scale(2), Width(cell), LineHeight(context, kCaptionHeight)), caption);
    }
    top += RowPitch(context);
  }
}

// The area is a copy, so insetting it does not affect the caller.
void DrawFootnote(const PaintContext& context, RECT area) {
  const std::wstring text = TranslateText(
                                L"ZORV Score is baselined to 100 against a reference machine; CPU, GPU and disk are "
                                L"all relative to that machine.") +
                            L'\n' + TranslateText(L"Score comparisons are valid only per version, per platform.") +
                            L'\n' + FormatPlaceholders(L"This is %1 %2", {L"ZORV", Utf8ToWide(core::kVersion)});
  const TextStyle style = {CaptionFont(context), context.theme.ThemeColor(RGB(150, 150, 150), RGB(110, 110, 110)),
                           DT_CENTER | DT_WORDBREAK | DT_NOPREFIX};
  area = Inset(area, context.Scale(kFootnoteMargin), 0);
  // Measured after the inset, with the font, width and format used for drawing, so that the
  // wrapped lines match. The text is drawn whole at the bottom, or not at all.
  const int height = MeasureText(style.font, text, Width(area), style.format).cy;
  if (height <= Height(area)) DrawTextClippedRaw(context.dc, text, TakeBottom(area, height), style);
}

}  // namespace

void DrawScorePanel(const PaintContext& context, const RECT& panel, const std::optional<BenchmarkSextet>& results) {
  if (!context.NeedsPaint(panel)) return;
  const BenchmarkSextet ratios = BenchmarkScoreRatios(results.value_or(BenchmarkSextet{}));
  // The gap after the last row is not part of the table: three rows of 58 less 12 make 162.
  const int table_height = RowPitch(context) * static_cast<int>(std::size(kRows)) - context.Scale(kRowGap);

  // A panel that is too low gives up its footnote, then the size of its digits, and last its table.
  constexpr int kSmallestDigits = 24;
  const int gaps = context.Scale(kDigitsGap + kTableGap);
  const int room = Height(panel) - gaps;
  // With a table of 162 and gaps of 42, a panel 250 high leaves 208 of room, so the digits get 46
  // and the table stays. At 220 they would get 16, less than 24, so the table goes and the digits
  // may grow to 120 again.
  const bool with_table = room - table_height >= kSmallestDigits;
  const int digits_height =
      std::clamp(with_table ? room - table_height : room, kSmallestDigits, context.Scale(kDigitsHeight));

  RECT rest = panel;
  TakeTop(rest, context.Scale(kDigitsGap));
  DrawScoreDigits(context, TakeTop(rest, digits_height), ComputeBenchmarkScore(ratios));
  if (!with_table) return;
  TakeTop(rest, context.Scale(kTableGap));
  DrawRatioTable(context, TakeTop(rest, table_height), ratios, results.has_value());
  // Gets whatever height is left below the table, which may be too little for the text.
  DrawFootnote(context, rest);
}

}  // namespace zorv::host
