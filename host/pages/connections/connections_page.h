// The Connections page. It reads the socket tables, on a worker, only while it is on screen.
// User-interface thread only.
#pragma once

#include <memory>
#include <optional>

#include "host/pages/connections/connection_tiles.h"
#include "host/shell/background_poll.h"
#include "host/shell/latest_result.h"
#include "host/shell/process_links.h"
#include "host/shell/table_view.h"

namespace zorv::host {

// The inventory lasts from a visit's first answer until Leave, while the filter and the tiles
// outlive the visit: a return shows the last chosen filter over newly read data.
class ConnectionsPage final : public TablePage {
 public:
  ConnectionsPage(MessageRouter& messages, BackgroundPoll& poll, PageHost& pages, TableView& table,
                  const SnapshotFeed& snapshots, IProcessMenu& process_menu);

  void Enter() override;
  void Leave() override;
  void Refresh() override;
  // The request is ignored while an answer is awaited, so quick snapshots do not pile up reads.
  void OnSnapshot() override { RequestConnectionInventory(); }
  PageLayout Layout(const RECT& area, int dpi) override;
  PageCommands Commands() const override { return {.search = true}; }
  // Settled from the visit's first answer on, even if that answer reports the tables as
  // unavailable.
  bool IsSettled() const override { return inventory_.has_value(); }

  void OnSelectionChanged() override;
  void ShowListContextMenu(const DisplayRow& row, POINT screen_point) override;
  bool PaintDetails(const PaintContext& context, const RECT& bounds) override;

 private:
  void RequestConnectionInventory();
  void TakeConnectionInventory();
  void SetConnectionFilter(ConnectionScopeFilter filter);
  InventoryState State() const;

  // The references are borrowed, and what they name must outlive the page.
  MessageRouter& messages_;
  BackgroundPoll& poll_;
  PageHost& pages_;
  TableView& table_;
  const SnapshotFeed& snapshots_;
  IProcessMenu& process_menu_;
  std::optional<ConnectionTiles> tiles_;
  ConnectionScopeFilter filter_ = ConnectionScopeFilter::kAll;
  std::optional<ConnectionInventory> inventory_;
  // A copy, not a pointer into inventory_, so it stays valid when a later answer replaces the
  // inventory.
  std::optional<ConnectionRecord> selected_;
  std::shared_ptr<ConnectionCollector> collector_;  // shared with a job that may outlast the visit
  LatestResult<ConnectionInventory> worker_;
};

}  // namespace zorv::host
