// Puts a table's rows in order. Usable from any thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "host/shell/display_row.h"
#include "host/shell/table_page.h"

namespace zorv::host {

// The number that a text begins with, without its commas, and in bytes when a size unit follows it.
std::optional<double> ParseSortNumber(std::wstring_view text);

// Section rows stay where they are. In both directions rows without a value come last, and equal rows go by their keys.
void SortTableRows(std::vector<DisplayRow>& rows, const TableSortState& state, ColumnFormat format, SortUnit unit);

}  // namespace zorv::host
