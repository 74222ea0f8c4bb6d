// The Drivers page. Reading the drivers is slow, so a worker does it, on entering and when the user asks.
// User-interface thread only.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "host/render/text.h"
#include "host/shell/background_poll.h"
#include "host/shell/latest_result.h"
#include "host/shell/table_view.h"
#include "providers/windows/inventory/drivers.h"

namespace zorv::host {

// Those that are loaded come first.
std::vector<DisplayRow> BuildDriverRows(std::span<const providers::DriverInventoryRow> drivers,
                                        const SearchText& search);

class DriversPage final : public TablePage {
 public:
  using DriverReader = LatestResult<providers::DriverInventoryResult>::Job;

  DriversPage(MessageRouter& messages, BackgroundPoll& poll, PageHost& pages, TableView& table,
              DriverReader read_drivers);

  void Enter() override { RequestDriverEnumeration(); }
  void Leave() override;
  void Refresh() override;
  void OnSnapshot() override {}
  PageCommands Commands() const override { return {.search = true}; }
  bool Reload() override;
  bool IsSettled() const override { return inventory_.has_value(); }

 private:
  void RequestDriverEnumeration();
  void TakeDriverInventory();

  BackgroundPoll& poll_;
  PageHost& pages_;
  TableView& table_;
  DriverReader read_drivers_;
  std::optional<providers::DriverInventoryResult> inventory_;
  LatestResult<providers::DriverInventoryResult> worker_;
};

}  // namespace zorv::host
