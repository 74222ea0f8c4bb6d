// A list control knows its selection only by position, and rows move at every refresh. This carries it by row key.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/shell/display_row.h"

namespace zorv::host {

inline constexpr int kNoRow = -1;

struct TableSelection {
  std::vector<int> selected;  // ascending
  int focused = kNoRow;
  int mark = kNoRow;  // where a range starts

  bool operator==(const TableSelection&) const = default;
};

RECT ListRowRect(HWND list, int row);

TableSelection ReadListSelection(HWND list);
// Changes only what differs from `current`, which the list holds now. A row that is out of view does not get the
// focus, because a list may scroll to it.
void WriteListSelection(HWND list, const TableSelection& selection, const TableSelection& current);
inline void WriteListSelection(HWND list, const TableSelection& selection) {
  WriteListSelection(list, selection, ReadListSelection(list));
}

int FindRowByKey(std::span<const DisplayRow> rows, std::wstring_view key);

// The same rows at their new positions. Rows of a followed process join them, and the first of those takes the mark.
TableSelection CarrySelection(const TableSelection& selection, std::span<const DisplayRow> old_rows,
                              std::span<const DisplayRow> new_rows, const std::optional<core::ProcessKey>& followed);

}  // namespace zorv::host
