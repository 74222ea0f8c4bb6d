// Paints the rows of the table view. User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "host/render/paint_context.h"
#include "host/shell/table_page.h"

namespace zorv::host {

inline constexpr int kTableRowHeight = 25;  // DIPs

// What all the rows of one paint share.
struct TableLook {
  const TablePage& page;
  std::span<const TableColumn> columns;
  std::span<const int> widths;  // pixels
  bool hasPictures = false;     // some row has an icon or a glyph, so all leave room for one
  std::uint64_t nowTick = 0;
};

struct RowPlace {
  RECT rect{};
  bool odd = false;
  bool selected = false;
  bool focused = false;
};

COLORREF TableBackgroundColor(const Theme& theme);
RECT ChevronRect(const RECT& row_rect, int depth, int dpi);
// Pixels between a cell's left edge and its text, and after the text.
int TableTextLead(const DisplayRow& row, std::size_t column, FirstColumn first_column, bool has_pictures, int dpi);
int TableTextTrail(int dpi);

// Reports the cells that are still fading through the context.
void PaintTableRow(const PaintContext& context, const TableLook& look, const DisplayRow& row, const RowPlace& place);

}  // namespace zorv::host
