// Paints the band under a table that tells more about the selected row. User-interface thread only.
#pragma once

#include <windows.h>

#include <span>

#include "host/render/paint_context.h"
#include "host/shell/table_page.h"

namespace zorv::host {

inline constexpr int kDetailsPaneHeight = 97;  // DIPs

// Without lines it asks the user to select a row.
void PaintDetailsPane(const PaintContext& context, const RECT& bounds, std::span<const DetailLine> lines);

}  // namespace zorv::host
