// The Services page. User-interface thread only.
#pragma once

#include <optional>

#include "host/pages/services/service_control.h"
#include "host/pages/services/service_rows.h"
#include "host/shell/feature_links.h"
#include "host/shell/inventory_page.h"
#include "host/shell/management_jobs.h"
#include "host/shell/selection_details.h"

namespace zorv::host {

class ServicesPage final : public InventoryPage {
 public:
  ServicesPage(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings, PageHost& pages,
               TableView& table, SnapshotFeed& snapshots, IManagementJobs& jobs, IProcessNavigator& processes);

  PageCommands Commands() const override;
  void RunAction() override;
  void ActivateRow(const DisplayRow& row) override { ToggleSelectedService(row); }
  void ShowListContextMenu(const DisplayRow& row, POINT screen_point) override;
  void OnSelectionChanged() override { details_.FollowSelection(); }
  std::vector<DetailLine> Details(const DisplayRow& row) const override { return details_.Of(row); }

 private:
  std::span<const TableColumn> Columns() const override;
  std::vector<DisplayRow> BuildRows(const core::SystemSnapshot& snapshot, const SearchText& search) const override;
  std::shared_ptr<const void> Inventory(const core::SystemSnapshot& snapshot) const override {
    return snapshot.services;
  }

  void ToggleSelectedService(const DisplayRow& row);
  void SetPending(std::optional<PendingServiceAction> pending);

  IManagementJobs& jobs_;
  IProcessNavigator& processes_;
  std::optional<PendingServiceAction> pending_;
  SelectionDetails details_;
};

}  // namespace zorv::host
