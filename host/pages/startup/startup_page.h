// The Startup apps page. User-interface thread only.
#pragma once

#include <span>
#include <vector>

#include "host/pages/startup/startup_switch.h"
#include "host/shell/inventory_page.h"

namespace zorv::host {

// Gives one row for each item that matches the search, in the order of the list.
std::vector<DisplayRow> BuildStartupRows(std::span<const core::StartupItemSnapshot> items, const SearchText& search);

class StartupPage final : public InventoryPage {
 public:
  StartupPage(SettingsStore& settings, PageHost& pages, TableView& table, SnapshotFeed& snapshots);

  PageCommands Commands() const override;
  void RunAction() override;
  // RunAction comes through here as well, so the button and activating a row do the same.
  void ActivateRow(const DisplayRow& row) override { ToggleStartupItem(row, StartupChange::kToggle); }
  void ShowListContextMenu(const DisplayRow& row, POINT screen_point) override;

 private:
  std::span<const TableColumn> Columns() const override;
  std::vector<DisplayRow> BuildRows(const core::SystemSnapshot& snapshot, const SearchText& search) const override {
    return BuildStartupRows(*snapshot.startupItems, search);
  }
  // Shares ownership of the very list that BuildRows reads, with its type erased.
  std::shared_ptr<const void> Inventory(const core::SystemSnapshot& snapshot) const override {
    return snapshot.startupItems;
  }

  // Ignores a row without a startup item. A failure is reported in a message box.
  void ToggleStartupItem(const DisplayRow& row, StartupChange change);

  // Used to ask for a refresh; it must outlive the page.
  SnapshotFeed& sampling_;
};

}  // namespace zorv::host
