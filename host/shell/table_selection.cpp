/*
 * Reads a list's selection as row numbers, moves these to where the same keys stand in new rows,
 * and writes back what differs. A refresh reads first, then carries while both sets of rows exist,
 * and writes once the list has its new count. The binary searches rely on `selected` being
 * ascending.
 */
#include "host/shell/table_selection.h"

#include <commctrl.h>

#include <algorithm>
#include <unordered_set>

#include "host/render/rect.h"

namespace zorv::host {
namespace {

void SetRowState(HWND list, int row, UINT state, UINT mask) { ListView_SetItemState(list, row, state, mask); }

// Used twice with the lists swapped: if 2, 3, 5 are held and 3, 5, 8 wanted, the first call clears
// 2 and the second sets 8.
void SetSelectedWhereMissing(HWND list, std::span<const int> rows, std::span<const int> others, UINT state) {
  for (const int row : rows) {
    if (!std::ranges::binary_search(others, row)) SetRowState(list, row, state, LVIS_SELECTED);
  }
}

// kNoRow lies below any top index, so it is never in view.
bool IsInView(HWND list, int row) {
  const int top = ListView_GetTopIndex(list);
  return row >= top && row < top + ListView_GetCountPerPage(list);
}

bool HasRow(std::span<const DisplayRow> rows, int row) { return row >= 0 && row < std::ssize(rows); }

}  // namespace

RECT ListRowRect(HWND list, int row) {
  // The message reads from `left` which rectangle is wanted, then overwrites it.
  RECT rect{LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
  return rect;
}

TableSelection ReadListSelection(HWND list) {
  TableSelection selection{.focused = ListView_GetNextItem(list, kNoRow, LVNI_FOCUSED),
                           .mark = ListView_GetSelectionMark(list)};
  // Counted, because finding out that there is no further one takes a walk over the rest of the list.
  int row = kNoRow;
  for (UINT left = ListView_GetSelectedCount(list); left > 0; --left) {
    row = ListView_GetNextItem(list, row, LVNI_SELECTED);
    if (row == kNoRow) break;
    selection.selected.push_back(row);
  }
  return selection;
}

void WriteListSelection(HWND list, const TableSelection& selection, const TableSelection& current) {
  SetSelectedWhereMissing(list, current.selected, selection.selected, 0);
  SetSelectedWhereMissing(list, selection.selected, current.selected, LVIS_SELECTED);
  if (current.focused != selection.focused) {
    if (current.focused != kNoRow) SetRowState(list, current.focused, 0, LVIS_FOCUSED);
    if (IsInView(list, selection.focused)) SetRowState(list, selection.focused, LVIS_FOCUSED, LVIS_FOCUSED);
  }
  ListView_SetSelectionMark(list, selection.mark);
}

int FindRowByKey(std::span<const DisplayRow> rows, std::wstring_view key) {
  const auto found = std::ranges::find(rows, key, &DisplayRow::key);
  return found != rows.end() ? static_cast<int>(found - rows.begin()) : kNoRow;
}

TableSelection CarrySelection(const TableSelection& selection, std::span<const DisplayRow> old_rows,
                              std::span<const DisplayRow> new_rows, const std::optional<core::ProcessKey>& followed) {
  const auto carry = [&](int row) {
    return HasRow(old_rows, row) ? FindRowByKey(new_rows, old_rows[row].key) : kNoRow;
  };
  TableSelection carried{.focused = carry(selection.focused)};
  // The mark mostly equals the focus, which saves a second search through the rows.
  carried.mark = selection.mark == selection.focused ? carried.focused : carry(selection.mark);

  // The set holds views into the old rows' keys, so those rows must outlive it.
  std::unordered_set<std::wstring_view> keys;
  for (const int row : selection.selected) {
    if (HasRow(old_rows, row)) keys.insert(old_rows[row].key);
  }
  if (keys.empty() && !followed) return carried;

  // Runs backwards so that the topmost followed row is the last to take the mark. The reversal
  // below restores ascending order.
  for (int row = static_cast<int>(new_rows.size()); row-- > 0;) {
    const bool is_followed = followed && new_rows[row].process == followed;
    if (is_followed) carried.mark = row;
    if (is_followed || keys.contains(new_rows[row].key)) carried.selected.push_back(row);
  }
  std::ranges::reverse(carried.selected);
  // When the focused row is gone, the focus goes to the mark if that is selected, or else to the
  // first selected row.
  if (carried.focused == kNoRow && !carried.selected.empty()) {
    carried.focused =
        std::ranges::binary_search(carried.selected, carried.mark) ? carried.mark : carried.selected.front();
  }
  return carried;
}

}  // namespace zorv::host
