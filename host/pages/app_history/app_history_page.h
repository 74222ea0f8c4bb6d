// The App history page: what Windows has recorded of each application's use. User-interface thread only.
#pragma once

#include <vector>

#include "host/shell/inventory_page.h"

namespace zorv::host {

std::vector<DisplayRow> BuildAppHistoryRows(const core::SystemSnapshot& snapshot, const SearchText& search);

class AppHistoryPage final : public InventoryPage {
 public:
  // `offers_elevation` is for a run that is neither elevated nor a self-test.
  AppHistoryPage(MessageRouter& messages, PageHost& pages, TableView& table, const SnapshotFeed& snapshots,
                 bool offers_elevation);

 private:
  std::span<const TableColumn> Columns() const override;
  std::vector<DisplayRow> BuildRows(const core::SystemSnapshot& snapshot, const SearchText& search) const override {
    return BuildAppHistoryRows(snapshot, search);
  }
  std::shared_ptr<const void> Inventory(const core::SystemSnapshot& snapshot) const override {
    return snapshot.appHistory;
  }
  void ShowEmpty(const core::SystemSnapshot& snapshot, const SearchText& search) override;
  const wchar_t* NoneReason(const core::SystemSnapshot& snapshot) const override;

  bool offers_elevation_;
  HWND restart_button_ = nullptr;
};

}  // namespace zorv::host
