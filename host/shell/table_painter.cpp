/*
 * Draws a table row straight onto the device context, cell by cell from left to right.
 * PaintTableRow builds a short-lived painter, which settles the row's two colors first, fills the
 * row, and then lays highlights, heat shades, check boxes, tree parts and texts over that. What is
 * still fading is reported to the context as dirty rectangles, which ask for a further frame. The
 * geometry functions at the end repeat the layout of the tree cell for hit testing and for
 * measuring, so the two must change together.
 */
#include "host/shell/table_painter.h"

#include <algorithm>

#include "host/render/controls.h"
#include "host/render/gdi.h"
#include "host/render/glyphs.h"
#include "host/render/rect.h"
#include "host/shell/snapshot_feed.h"

namespace zorv::host {
namespace {

// DIPs.
constexpr int kCellPadding = 6;
constexpr int kIndent = 16;
constexpr int kChevronSize = 16;
constexpr int kPictureSize = 18;
constexpr int kDotSize = 8;
constexpr int kCheckBoxSize = 15;
constexpr int kCheckBoxRadius = 3;

constexpr COLORREF kExitColor = RGB(255, 87, 95);
constexpr double kExitTint = 0.3;
constexpr double kExitDimming = 0.45;
constexpr COLORREF kChangeColor = RGB(87, 255, 115);
constexpr double kChangeTint = 0.46;
constexpr COLORREF kLowHeatColor = RGB(255, 200, 64);
constexpr COLORREF kHighHeatColor = RGB(255, 96, 48);
constexpr double kLowHeatTint = 0.08;
constexpr double kHighHeatTint = 0.55;

struct RowColors {
  COLORREF background;
  COLORREF text;
};

// The order of the tests decides: a section row does not show that it is selected, and the
// selection color hides the stripe. Without dark chrome odd rows fall through to the plain table
// background.
COLORREF RowBackground(const Theme& theme, const DisplayRow& row, const RowPlace& place) {
  if (row.isSectionHeader) return theme.ThemeColor(RGB(43, 43, 43), GetSysColor(COLOR_WINDOW));
  if (place.selected) return theme.ThemeColor(RGB(45, 74, 139), RGB(220, 232, 255));
  if (place.odd && theme.UsesDarkChrome()) return theme.ThemeColor(RGB(38, 38, 38), 0);
  return TableBackgroundColor(theme);
}

// An exited row starts from its usual colors. The background has to be tinted first, because the
// text is then dimmed towards that tinted background and not towards the plain one.
RowColors ColorsOfRow(const PaintContext& context, const TableLook& look, const DisplayRow& row,
                      const RowPlace& place) {
  const Theme& theme = context.theme;
  RowColors colors{RowBackground(theme, row, place),
                   theme.ThemeColor(RGB(235, 235, 235), GetSysColor(COLOR_WINDOWTEXT))};
  if (!row.exited) return colors;

  // The paint's clock may lie behind the tick of the exit, so it is raised to that tick: with 1000
  // now and an exit at 1010, both arguments are 1010 and the age is 0. A row without a fade counts
  // as 0, which leaves just the dimmed text.
  const double fade = RecentChangeFade(row.exitedAtTick, std::max(look.nowTick, row.exitedAtTick)).value_or(0);
  if (fade > 0) context.AddDirtyRect(place.rect);
  colors.background = BlendColor(colors.background, theme.ApplyDisplayMode(kExitColor), kExitTint * fade);
  colors.text = BlendColor(colors.text, colors.background, kExitDimming);
  return colors;
}

// Tells a number from a blank or a dash by its first character: "12 MB" and "<0.1" pass, "—" does
// not. The test for empty text must come first, since the others read text[0].
bool ShowsFigure(std::wstring_view text) {
  return !text.empty() && ((text[0] >= L'0' && text[0] <= L'9') || text[0] == L'<');
}

// The load counts twice: it moves the color from the low one to the high one, and it raises the
// share of that color over the table background. A load of 0.5 gives the middle color at a tint of
// 0.08 + 0.47 * 0.5 = 0.315. A cell without a value gets one faint fixed color.
COLORREF HeatColor(const Theme& theme, const DisplayRow& row, std::size_t column) {
  if (column >= row.heatValues.size() || !row.heatValues[column]) {
    return theme.ThemeColor(RGB(48, 58, 45), RGB(239, 248, 230));
  }
  const double load = std::clamp(*row.heatValues[column], 0.0, 1.0);
  const COLORREF heat = theme.ApplyDisplayMode(BlendColor(kLowHeatColor, kHighHeatColor, load));
  return BlendColor(TableBackgroundColor(theme), heat, kLowHeatTint + (kHighHeatTint - kLowHeatTint) * load);
}

// Holds references to its arguments, so it must not outlive the call that builds it. The colors
// are derived once, in the constructor, which also reports an exited row that is still fading.
class RowPainter {
 public:
  RowPainter(const PaintContext& context, const TableLook& look, const DisplayRow& row, const RowPlace& place)
      : context_(context), look_(look), row_(row), place_(place), colors_(ColorsOfRow(context, look, row, place)) {}

  void Paint() const {
    FillSolid(context_.dc, place_.rect, colors_.background);
    RECT rest = place_.rect;
    // The loop has no step of its own, since one cell may cover several columns. TakeLeft cuts
    // each cell off `rest`, so widths have to be taken in column order.
    for (std::size_t column = 0; column < look_.columns.size();) {
      const std::size_t end = EndOfCell(column);
      int width = 0;
      for (const int spanned : look_.widths.subspan(column, end - column)) width += spanned;
      PaintCell(column, TakeLeft(rest, width));
      column = end;
    }
    // Drawn last, because the cells' own fills would cover it.
    if (place_.focused) DrawFocusRing(context_.dc, place_.rect, context_.dpi);
  }

 private:
  // A section's title runs on over the empty cells after it.
  std::size_t EndOfCell(std::size_t column) const {
    // Runs from the column itself to the first one that has text. A section row with the cells
    // "Apps", "", "", "5" gets one cell over columns 0 to 2 and another for column 3. Other rows
    // get one column per cell.
    std::size_t end = column + 1;
    while (column == 0 && row_.isSectionHeader && end < look_.columns.size() && row_.Cell(end).empty()) ++end;
    return end;
  }

  void PaintCell(std::size_t column, const RECT& cell) const {
    // A column of width 0 ends here, before the page is asked for its highlight, and so requests
    // no frames.
    if (IsEmpty(cell)) return;
    // Asked for every cell: one that is not repainted now must still get its next frame.
    const double highlight = Highlight(column);
    if (highlight > 0) context_.AddDirtyRect(cell);
    if (!context_.NeedsPaint(cell)) return;

    // A recent change wins over the heat shade. It is blended into the row's own background, at
    // most 0.46 of the way, so a selected row still looks selected.
    if (highlight > 0) {
      const COLORREF change = context_.theme.ApplyDisplayMode(kChangeColor);
      FillSolid(context_.dc, cell, BlendColor(colors_.background, change, kChangeTint * highlight));
    } else if (IsHeatShaded(column)) {
      FillSolid(context_.dc, cell, HeatColor(context_.theme, row_, column));
    }

    const FirstColumn kind =
        column == 0 && !row_.isSectionHeader ? look_.page.Options().firstColumn : FirstColumn::kText;
    if (kind == FirstColumn::kTree) {
      PaintTreeCell(cell);
    } else if (kind == FirstColumn::kCheckBox) {
      PaintCheckBox(cell);
    } else {
      PaintText(column, Inset(cell, context_.Scale(kCellPadding), 0));
    }
  }

  // Exited rows are left out because they have a tint of their own. The cap keeps a page's value
  // above 1 from blending past the change color.
  double Highlight(std::size_t column) const {
    if (row_.isSectionHeader || row_.exited) return 0;
    return std::min(1.0, look_.page.HighlightStrength(row_, static_cast<int>(column), look_.nowTick));
  }

  // A selected row keeps the selection color in its heat columns, and a cell that shows no figure
  // stays plain even if it has a heat value.
  bool IsHeatShaded(std::size_t column) const {
    return look_.page.Options().heatShading && look_.columns[column].format == ColumnFormat::kHeat &&
           !row_.isSectionHeader && !place_.selected && ShowsFigure(row_.Cell(column));
  }

  void PaintText(std::size_t column, const RECT& rect) const {
    const std::wstring_view text = row_.Cell(column);
    if (text.empty() || IsEmpty(rect)) return;
    DrawTextClippedRaw(context_.dc, text, rect,
                       {row_.isSectionHeader ? context_.fonts.bodyStrong : context_.fonts.body, colors_.text,
                        look_.columns[column].format == ColumnFormat::kText ? kLineLeft : kLineRight});
  }

  // The indent grows with the depth and can pass the cell's right edge, hence the clip. Room for
  // the chevron is kept on rows without children too, so that names of one depth line up.
  void PaintTreeCell(const RECT& cell) const {
    const ScopedDcState clip(context_.dc, cell);
    const RECT chevron = ChevronRect(cell, row_.depth, context_.dpi);
    if (row_.hasChildren) {
      DrawGlyph(context_.dc, row_.expanded ? Glyph::kChevronDown : Glyph::kChevronRight, chevron, colors_.text);
    }
    RECT rest{chevron.right + context_.Scale(2), cell.top, cell.right - context_.Scale(2), cell.bottom};
    if (look_.hasPictures) {
      // A picture is no taller than its cell. The inner max keeps the upper bound at 1 or more, as
      // std::clamp needs bounds in order even for a cell without height.
      const int size = std::clamp(context_.Scale(kPictureSize), 1, std::max(1, Height(cell)));
      PaintPicture(RectAt(rest.left, Center(cell).y - size / 2, size, size));
      // Taken even when this row has no picture, so that its name starts where its neighbors'
      // names do.
      TakeLeft(rest, size + context_.Scale(kCellPadding));
    }
    PaintText(0, rest);
  }

  // An icon wins over a glyph. A glyph is drawn either as itself or as a dot in its color.
  void PaintPicture(const RECT& rect) const {
    if (row_.icon) {
      DrawIconEx(context_.dc, rect.left, rect.top, row_.icon, Width(rect), Height(rect), 0, nullptr, DI_NORMAL);
      return;
    }
    if (row_.glyphKind == Glyph::kNone) return;
    const COLORREF color = context_.theme.ApplyDisplayMode(GlyphColor(row_.glyphKind, context_.theme.UsesDarkChrome()));
    if (row_.glyphAsDot) {
      const int size = context_.Scale(kDotSize);
      FillRounded(context_.dc, CenteredIn(rect, size, size), size / 2, color);
    } else {
      DrawGlyph(context_.dc, row_.glyphKind, rect, color);
    }
  }

  // The first cell's text is the state and is not shown: "1" is a checked box, "0" an empty one,
  // and anything else a dash.
  void PaintCheckBox(const RECT& cell) const {
    const ScopedDcState clip(context_.dc, cell);
    const int size = context_.Scale(kCheckBoxSize);
    const int radius = context_.Scale(kCheckBoxRadius);
    const RECT box = CenteredIn(cell, size, size);
    if (row_.Cell(0) == L"1") {
      FillRounded(context_.dc, box, radius, context_.theme.AccentColor());
      DrawGlyph(context_.dc, Glyph::kCheck, box, TableBackgroundColor(context_.theme));
    } else if (row_.Cell(0) == L"0") {
      FrameRounded(context_.dc, box, radius, context_.theme.SecondaryTextColor(), context_.Scale(1));
    } else {
      DrawTextClippedRaw(context_.dc, L"—", cell, {context_.fonts.body, colors_.text, kLineCenter});
    }
  }

  const PaintContext& context_;
  const TableLook& look_;
  const DisplayRow& row_;
  const RowPlace& place_;
  RowColors colors_;
};

}  // namespace

COLORREF TableBackgroundColor(const Theme& theme) {
  return theme.ThemeColor(RGB(32, 32, 32), GetSysColor(COLOR_WINDOW));
}

// Painting passes the first cell and hit testing the whole row; both have the same left edge and
// height, so both get the same square. At 96 DPI a depth of 2 puts it 6 + 16 * 2 = 38 pixels in.
RECT ChevronRect(const RECT& row_rect, int depth, int dpi) {
  const int size = ScaleForDpi(kChevronSize, dpi);
  return RectAt(row_rect.left + ScaleForDpi(kCellPadding + kIndent * depth, dpi), Center(row_rect).y - size / 2, size,
                size);
}

// Must add up to what PaintTreeCell does, term by term, because each term is rounded when it is
// scaled. At 96 DPI a row of depth 1 with pictures has 22 for the indent, 16 for the chevron, 2
// for the gap and 18 + 6 for the picture: 64 pixels.
int TableTextLead(const DisplayRow& row, std::size_t column, FirstColumn first_column, bool has_pictures, int dpi) {
  if (column != 0 || row.isSectionHeader || first_column != FirstColumn::kTree) return ScaleForDpi(kCellPadding, dpi);
  const int picture = has_pictures ? ScaleForDpi(kPictureSize, dpi) + ScaleForDpi(kCellPadding, dpi) : 0;
  return ScaleForDpi(kCellPadding + kIndent * row.depth, dpi) + ScaleForDpi(kChevronSize, dpi) + ScaleForDpi(2, dpi) +
         picture;
}

int TableTextTrail(int dpi) { return ScaleForDpi(kCellPadding, dpi); }

void PaintTableRow(const PaintContext& context, const TableLook& look, const DisplayRow& row, const RowPlace& place) {
  RowPainter(context, look, row, place).Paint();
}

}  // namespace zorv::host
