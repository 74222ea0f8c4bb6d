// A page that shows its content in the shared table view. Its Refresh builds rows and calls
// TableView::SetTableRows; the view calls back here for whatever differs from page to page.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "host/render/paint_context.h"
#include "host/shell/display_row.h"
#include "host/shell/page.h"

namespace zorv::host {

enum class FirstColumn { kText, kTree, kCheckBox };

// Which rows move together when the table is sorted.
enum class SortUnit {
  kRow,
  kTree,     // a top-level row with its descendants, which are sorted among their siblings
  kSession,  // a session's row with the rows that follow it
};

struct TableOptions {
  FirstColumn firstColumn = FirstColumn::kText;
  bool sortable = true;
  SortUnit sortUnit = SortUnit::kRow;
  bool multipleSelection = false;
  bool heatShading = true;
  bool detailsPane = false;
  bool shrinksToFit = false;  // for a few columns that mean nothing apart: they narrow rather than scroll
  // Space acts on the focused row's check box. Where that acts on the machine at once, Space only does what it does
  // in any list: it selects, and it is part of a name typed to find a row.
  bool spaceTogglesCheckBox = true;
  bool reusesRows = false;  // builds each refresh's rows in those of the refresh before the last
};

struct DetailLine {
  std::wstring label;  // English
  std::wstring value;
};

// A row passed to one of these is a copy: the callee may refresh the page or run a menu.
class TablePage : public IPage {
 public:
  explicit TablePage(const TableOptions& options) : options_(options) {}

  const TableOptions& Options() const { return options_; }
  TableSortState& SortState() { return sort_state_; }

  virtual void OnSortChanged() {}
  virtual void OnSelectionChanged() {}
  // A chevron, a double click or an arrow key on a row with children. The view refreshes the page afterwards.
  virtual void ToggleRow(const DisplayRow& /*row*/) {}
  // A double click or Enter on any other row.
  virtual void OpenRow(const DisplayRow& /*row*/) {}
  // A click on the check box or Space, or a click on an action row. The row is selected by then.
  virtual void ActivateRow(const DisplayRow& /*row*/) {}
  virtual void ShowListContextMenu(const DisplayRow& /*row*/, POINT /*screen_point*/) {}

  // The row that stays selected and in view.
  virtual std::optional<core::ProcessKey> FollowedProcess() const { return std::nullopt; }
  // From 0 to 1: how strongly a cell shows that it has just changed.
  virtual double HighlightStrength(const DisplayRow& /*row*/, int /*column*/, std::uint64_t /*now_tick*/) const {
    return 0;
  }

  // The details pane for the one selected row. A page that paints the pane itself returns true from PaintDetails.
  virtual std::vector<DetailLine> Details(const DisplayRow& /*row*/) const { return {}; }
  virtual bool PaintDetails(const PaintContext& /*context*/, const RECT& /*bounds*/) { return false; }

 private:
  TableOptions options_;
  TableSortState sort_state_;
};

}  // namespace zorv::host
