// The columns of the table's list control. They fill its width until the user sizes one; from then on that page keeps
// the user's widths. User-interface thread only.
#pragma once

#include <windows.h>

#include <map>
#include <span>
#include <vector>

#include "host/shell/table_page.h"

namespace zorv::host {

class TableColumns {
 public:
  explicit TableColumns(HWND list) : list_(list) {}

  std::span<const TableColumn> Get() const { return columns_; }
  bool Matches(const TablePage& page, std::span<const TableColumn> columns) const;
  void Rebuild(const TablePage& page, std::span<const TableColumn> columns);
  void ShowSort(const TableSortState& sort);

  // After a change of the list's size or DPI.
  void Fit();
  // The header reported a new width.
  void NoteResized(int column);
  // As wide as the widest of each column's texts, title included; then kept as the user's widths.
  void FitToContent(std::span<const DisplayRow> rows, bool has_pictures);

  std::vector<int> Widths() const;  // pixels

 private:
  std::vector<int> FittedWidths() const;
  void Squeeze(std::vector<int>& widths, int available, int dpi) const;
  bool Stretches(std::size_t column) const;

  HWND list_;
  const TablePage* page_ = nullptr;
  std::vector<TableColumn> columns_;
  TableSortState shown_sort_;
  std::map<const TablePage*, std::vector<int>> user_widths_;  // DIPs
  bool fitting_ = false;
};

}  // namespace zorv::host
