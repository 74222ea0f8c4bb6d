#include "host/shell/details_pane.h"

#include <algorithm>

#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

// DIPs.
constexpr int kMarginX = 14;
constexpr int kMarginY = 8;
constexpr int kLineHeight = 20;
constexpr int kGap = 16;

void PaintColumn(const PaintContext& context, RECT rest, std::span<const DetailLine> lines) {
  int label_width = 0;
  for (const DetailLine& line : lines) {
    label_width = std::max<int>(label_width, MeasureTranslatedText(context.fonts.body, line.label).cx);
  }
  label_width = std::min(label_width + context.Scale(kGap), Width(rest) / 2);
  for (const DetailLine& line : lines) {
    RECT rect = TakeTop(rest, context.Scale(kLineHeight));
    DrawTextClipped(context.dc, line.label, TakeLeft(rect, label_width),
                    {context.fonts.body, context.theme.SecondaryTextColor()});
    DrawTextClippedRaw(context.dc, line.value.empty() ? L"—" : line.value, rect,
                       {context.fonts.body, context.theme.TextColor()});
  }
}

}  // namespace

void PaintDetailsPane(const PaintContext& context, const RECT& bounds, std::span<const DetailLine> lines) {
  RECT rest = bounds;
  FillSolid(context.dc, TakeTop(rest, 1), context.theme.BorderColor());
  FillSolid(context.dc, rest, context.theme.WindowColor());
  rest = Inset(rest, context.Scale(kMarginX), context.Scale(kMarginY));
  if (lines.empty()) {
    DrawTextClipped(context.dc, N_(L"Select a single entry for detail information."), rest,
                    {context.fonts.body, context.theme.SecondaryTextColor(), kLineCenter});
    return;
  }

  // Lines that do not fit go on in further columns.
  const int line_height = context.Scale(kLineHeight);
  const std::size_t per_column = std::max(1, (Height(rest) + line_height / 2) / line_height);
  const int columns = static_cast<int>((lines.size() + per_column - 1) / per_column);
  const int column_width = (Width(rest) - context.Scale(kGap) * (columns - 1)) / columns;
  for (std::size_t first = 0; first < lines.size(); first += per_column) {
    PaintColumn(context, TakeLeft(rest, column_width),
                lines.subspan(first, std::min(per_column, lines.size() - first)));
    TakeLeft(rest, context.Scale(kGap));
  }
}

}  // namespace zorv::host
