// The one list control that all table pages share, with its details pane. It sorts the rows that a page gives it,
// keeps the selection across refreshes, and paints. User-interface thread only.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/shell/animator.h"
#include "host/shell/menu_bar.h"
#include "host/shell/page_host.h"
#include "host/shell/table_columns.h"
#include "host/shell/table_page.h"
#include "host/shell/table_selection.h"

namespace zorv::host {

class TableView {
 public:
  TableView(MessageRouter& messages, PageHost& pages, Animator& animator, MenuBar& menus);

  HWND Window() const { return list_; }
  HWND DetailsWindow() const { return details_; }

  // Shows the table, and the page's other controls with it.
  void SetTableRows(TablePage& page, std::span<const TableColumn> columns, std::vector<DisplayRow> rows,
                    std::span<const HWND> other_controls = {});
  // Shows a status in its place and drops the rows, so that no command can act on a row that is not on screen.
  void ShowTableStatus(std::wstring_view title, std::wstring_view message, std::span<const HWND> other_controls = {},
                       HWND button = nullptr);

  // Valid until the next refresh.
  std::span<const DisplayRow> Rows() const { return rows_; }
  // For a page that reuses its rows: those that the last refresh replaced, whose texts keep their buffers, and after
  // a much busier refresh only as many as the last one showed. Empty after the table showed a status or another page.
  std::vector<DisplayRow> TakeSpareRows() { return std::exchange(spare_rows_, {}); }
  std::vector<const DisplayRow*> SelectedRows() const;
  const DisplayRow* SelectedRow() const;  // the marked one, or else the first
  // Of the selected rows that have not exited, in order, each once.
  std::vector<core::ProcessKey> SelectedProcessKeys() const;

  // Selects this row alone, and scrolls it into view.
  bool SelectRow(std::wstring_view key);
  void RedrawListBelowHeader();
  void InvalidateDetails();

  void OnColumnClick(int column);
  // As a double click on every divider of the header.
  void FitColumnsToContent();
  // Takes the current page back to the order in which it gives its rows.
  void ResetSort();
  bool ListColumnsMeasured() const;

 private:
  enum class RowPart { kChevron, kCheckBox, kOther };
  struct Hit {
    int row = kNoRow;
    RowPart part = RowPart::kOther;
  };
  // The row is kept by its key, because a refresh can move it before the button comes up.
  struct Press {
    std::wstring key;
    RowPart part;
  };

  void AdoptPage(TablePage& page, std::span<const TableColumn> columns);
  void ReplaceRows(std::vector<DisplayRow> rows);
  void DropRows();
  void PlaceControls();
  void Restyle();

  const DisplayRow* RowAt(int index) const;
  int FocusedIndex() const;
  int PressedIndex() const;
  void SelectIndex(int index);
  void AnnounceSelection();

  MessageResult HandleNotification(const Message& message);
  LRESULT CustomDraw(const NMCUSTOMDRAW& draw);
  void PaintDetails(const DRAWITEMSTRUCT& draw);
  int FindTypedRow(const NMLVFINDITEMW& find) const;

  MessageResult HandleListMessage(const Message& message);
  Hit HitTest(POINT point) const;
  void BeginPress();
  bool OnLeftButtonDown(POINT point);
  void OnClick();
  void OnDoubleClick(POINT point);
  void OnRightButtonDown(POINT point);
  void ShowContextMenu(std::optional<POINT> screen_point);
  bool OnKey(const Message& message);
  void FillTableMenu(MenuBuilder& menu);
  bool OnTreeKey(int index, bool expand);
  bool SpaceActivates(int index) const;
  void MoveFocus(const Message& message);
  void Toggle(int index);
  void Open(int index);
  void Activate(int index);

  PageHost& pages_;
  Animator& animator_;
  TablePage* page_ = nullptr;  // null while no rows are showing
  std::vector<DisplayRow> rows_;
  std::vector<DisplayRow> spare_rows_;
  bool has_pictures_ = false;
  bool updating_ = false;  // the list's selection is being changed by us, not by the user
  std::wstring shown_search_;
  std::optional<Press> pressed_;
  PageLayout layout_;
  bool keyboard_in_use_ = false;  // the focus shows only then
  std::vector<int> painted_widths_;
  int painted_focus_ = kNoRow;
  HWND list_;
  HWND details_;
  TableColumns columns_;
};

}  // namespace zorv::host
