// For builders that make a list in the rows of an earlier one: rows of another kind to build into, and all that a row
// carries, to compare with the row built anew.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "host/shell/display_row.h"

namespace zorv::tests {

// Gives rows filled with conspicuous values, so that whatever a builder forgets to overwrite shows
// up when RowFields is compared with that of a new row.
inline std::vector<host::DisplayRow> StaleRows(std::size_t count) {
  // The long key and cells do not fit in a string's internal buffer, so they hold heap memory, as
  // reused rows may. Designated initializers must keep the order in which DisplayRow declares its
  // fields.
  const host::DisplayRow stale{.key = std::wstring(300, L'k'),
                               .cells = std::vector<std::wstring>(9, std::wstring(100, L'c')),
                               .process = core::ProcessKey{99, 1},
                               .processes = {{98, 1}},
                               .isSectionHeader = true,
                               .session = host::SessionRowRef{.sessionId = 3, .account = "someone"},
                               .serviceName = std::string(40, 's'),
                               .startupItem = host::StartupRowRef{.location = "Run", .entryId = "entry"},
                               .heatValues = {0.5},
                               .sortValues = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0},
                               .cpuText = L"5%",
                               .memoryText = L"1 MB",
                               .glyphKind = host::Glyph::kChevronDown,
                               .isActionRow = true,
                               .hasChildren = true,
                               .expanded = false,
                               .depth = 3,
                               .exited = true,
                               .exitedAtTick = 7};
  return std::vector<host::DisplayRow>(count, stale);
}

inline auto RowFields(const host::DisplayRow& row) {
  // std::tuple copies the values, so the result stays valid when the rows are rebuilt. A field
  // added to DisplayRow must be added here as well, or the comparison does not see it.
  return std::tuple(row.key, row.cells, row.process, row.processes, row.isSectionHeader, row.session, row.serviceName,
                    row.startupItem, row.heatValues, row.sortValues, row.cpuText, row.memoryText, row.icon,
                    row.glyphKind, row.glyphAsDot, row.isActionRow, row.hasChildren, row.expanded, row.depth,
                    row.exited, row.exitedAtTick);
}

// Keeps the rows' order, so comparing two results also compares count and order.
inline auto AllRowFields(const std::vector<host::DisplayRow>& rows) {
  // decltype does not evaluate front(), so an empty list is allowed and gives an empty result.
  std::vector<decltype(RowFields(rows.front()))> all;
  for (const host::DisplayRow& row : rows) all.push_back(RowFields(row));
  return all;
}

}  // namespace zorv::tests
