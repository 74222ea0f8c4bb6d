// The one list control that all table pages share, with its details pane. It sorts the rows that a page gives it,
// keeps the selection across refreshes, and paints. User-interface thread only.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>
#include <vector>

#include "host/shell/animator.h"
#include "host/shell/page_host.h"
#include "host/shell/table_page.h"

namespace zorv::host {

class TableView {
 public:
  TableView(MessageRouter& messages, PageHost& pages, Animator& animator);

  HWND Window() const;

  // Shows the table, and the page's other controls with it.
  void SetTableRows(TablePage& page, std::span<const TableColumn> columns, std::vector<DisplayRow> rows,
                    std::span<const HWND> other_controls = {});
  // Shows a status in its place and drops the rows, so that no command can act on a row that is not on screen.
  void ShowTableStatus(std::wstring_view title, std::wstring_view message, std::span<const HWND> other_controls = {},
                       HWND button = nullptr);

  // Valid until the next refresh.
  std::span<const DisplayRow> Rows() const;
  std::vector<const DisplayRow*> SelectedRows() const;
  const DisplayRow* SelectedRow() const;  // the marked one, or else the first
  // Of the selected rows that have not exited, in order, each once.
  std::vector<core::ProcessKey> SelectedProcessKeys() const;

  // Selects this row alone, and scrolls it into view.
  bool SelectRow(std::wstring_view key);
  void RedrawListBelowHeader();
  void InvalidateDetails();

  void OnColumnClick(int column);
  bool ListColumnsMeasured() const;
};

}  // namespace zorv::host
