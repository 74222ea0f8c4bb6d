// The Installed Apps page. The census runs in the background and arrives with a snapshot. User-interface thread only.
#pragma once

#include <span>
#include <vector>

#include "host/shell/inventory_page.h"

namespace zorv::host {

// Can be true with an empty list, which tells a census that found nothing from one still to come.
bool IsInstalledAppsReady(const core::SystemSnapshot& snapshot);
std::vector<DisplayRow> BuildInstalledAppRows(std::span<const core::InstalledAppSnapshot> apps,
                                              const SearchText& search);

class InstalledAppsPage final : public InventoryPage {
 public:
  InstalledAppsPage(PageHost& pages, TableView& table, const SnapshotFeed& snapshots);

 private:
  std::span<const TableColumn> Columns() const override;
  // Reads the list through the snapshot's pointer, which must not be null.
  std::vector<DisplayRow> BuildRows(const core::SystemSnapshot& snapshot, const SearchText& search) const override {
    return BuildInstalledAppRows(*snapshot.installedApps, search);
  }
  // Snapshots that share one census give equal pointers, and holding the result keeps that census
  // alive.
  std::shared_ptr<const void> Inventory(const core::SystemSnapshot& snapshot) const override {
    return snapshot.installedApps;
  }
  void ShowWaiting() override;
  void ShowEmpty(const core::SystemSnapshot& snapshot, const SearchText& search) override;
};

}  // namespace zorv::host
