/*
 * Joins a worker that reads the connection inventory, a table of its rows and a map of the
 * selected connection. Entering the page or a new snapshot requests a read; its ready message
 * leads to TakeConnectionInventory, which stores the answer and asks for a refresh if the page is
 * current. Refresh rebuilds rows, tiles and selection from the stored inventory, so a change of
 * filter or search needs no new read. Enter has to run before Refresh or Layout, since both use
 * the tiles it creates.
 */
#include "host/pages/connections/connections_page.h"

#include <algorithm>

#include "core/model/clock.h"
#include "host/render/rect.h"
#include "host/render/value_format.h"
#include "host/shell/control_ids.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

// The map takes 32 percent of the width, held between these limits. At 96 DPI an area 1000 wide
// gives 320, while one 800 wide gives 256 and is raised to 270.
constexpr int kMapPercent = 32;
constexpr int kNarrowestMap = 270;
constexpr int kWidestMap = 420;

std::wstring TrafficText(const core::SharedSnapshot& snapshot) {
  if (!snapshot) return L"—  /  —";
  return FormatReadingByteRate(snapshot->networkRxBytesPerSecond) + L"  /  " +
         FormatReadingByteRate(snapshot->networkTxBytesPerSecond);
}

}  // namespace

ConnectionsPage::ConnectionsPage(MessageRouter& messages, BackgroundPoll& poll, PageHost& pages, TableView& table,
                                 const SnapshotFeed& snapshots, IProcessMenu& process_menu)
    : TablePage({.detailsPane = true, .reusesRows = true}),
      messages_(messages),
      poll_(poll),
      pages_(pages),
      table_(table),
      snapshots_(snapshots),
      process_menu_(process_menu),
      worker_(messages.Window(), WM_APP_CONNECTIONS_READY) {
  pages.AddPage(PageIndex::kConnections, *this);
  // The callbacks hold a bare this, so the page must stay alive and in place for as long as the
  // poll or the router may call them.
  poll.Add(WM_APP_CONNECTIONS_READY, [this] { return worker_.IsAwaited(); }, [this] { TakeConnectionInventory(); });
  messages.OnShutdown([this] { worker_.Cancel(); });
}

// A row whose owner could not be told apart from a later process of its id has none.
void ConnectionsPage::ShowListContextMenu(const DisplayRow& row, POINT screen_point) {
  if (row.process) process_menu_.ShowProcessContextMenu(row, screen_point, nullptr);
}

void ConnectionsPage::Enter() {
  // The tiles are built on the first visit and kept for later ones, whereas the collector is new
  // on each visit.
  if (!tiles_) tiles_.emplace(messages_, pages_, [this](ConnectionScopeFilter filter) { SetConnectionFilter(filter); });
  collector_ = std::make_shared<ConnectionCollector>(WindowsConnectionSources());
  RequestConnectionInventory();
}

void ConnectionsPage::Leave() {
  worker_.Cancel();
  collector_.reset();
  // Without an inventory State is back to kCollecting, so the next visit does not open on old
  // rows. The filter is left as it is.
  inventory_.reset();
  selected_.reset();
}

void ConnectionsPage::Refresh() {
  ConnectionRows list;
  // Until the first answer the rows and counts stay empty, but the tiles still appear and State
  // tells them why.
  if (inventory_) {
    list = BuildConnectionRows(inventory_->records, SearchText(pages_.SearchText()), filter_, table_.TakeSpareRows());
  }
  table_.SetTableRows(*this, ConnectionColumns(), std::move(list.rows), tiles_->Windows());
  tiles_->Show({list.counts, TrafficText(snapshots_.DisplaySnapshot()), filter_, State()});
  OnSelectionChanged();
}

PageLayout ConnectionsPage::Layout(const RECT& area, int dpi) {
  RECT rest = area;
  tiles_->Place(TakeTop(rest, ScaleForDpi(ConnectionTiles::kHeight, dpi)), dpi);
  const RECT map = TakeRight(
      rest, std::clamp(Width(area) * kMapPercent / 100, ScaleForDpi(kNarrowestMap, dpi), ScaleForDpi(kWidestMap, dpi)));
  return {rest, map};
}

void ConnectionsPage::OnSelectionChanged() {
  selected_.reset();
  // The row's key leads back to its record. A key that the current inventory no longer holds
  // leaves nothing selected, and the map is then described from the state alone.
  if (const DisplayRow* row = table_.SelectedRow(); row && inventory_) {
    const auto record = std::ranges::find(inventory_->records, row->key, &ConnectionRecord::key);
    if (record != inventory_->records.end()) selected_ = *record;
  }
  SetWindowTextTranslated(GetDlgItem(pages_.Window(), IDC_DETAILS_PANE),
                          DescribeConnectionsMap(selected_ ? &*selected_ : nullptr, State()));
  table_.InvalidateDetails();
}

bool ConnectionsPage::PaintDetails(const PaintContext& context, const RECT& bounds) {
  PaintConnectionsMap(context, bounds, selected_ ? &*selected_ : nullptr, State(), core::SteadyNowNs());
  return true;
}

void ConnectionsPage::RequestConnectionInventory() {
  // A new request would outdate the answer under way, and on a slow machine none would ever arrive.
  if (worker_.IsAwaited()) return;
  // The job captures the collector and the snapshot instead of this, so it can run on after Leave.
  // The span points into the captured snapshot, which has to last as long as the collecting does.
  worker_.Request([collector = collector_, snapshot = snapshots_.DisplaySnapshot()](const std::stop_token& stop) {
    const auto processes = snapshot ? std::span(snapshot->processes) : std::span<const core::ProcessSnapshot>();
    return collector->CollectConnectionInventory(processes, core::SteadyNowNs(), stop);
  });
  poll_.UpdateBusyAnimationTimer();
}

void ConnectionsPage::TakeConnectionInventory() {
  // An empty answer leaves the earlier inventory on display.
  if (std::optional<ConnectionInventory> inventory = worker_.Take()) {
    inventory_ = std::move(inventory);
    pages_.RefreshIfCurrent(*this);
  }
}

void ConnectionsPage::SetConnectionFilter(ConnectionScopeFilter filter) {
  // The exchange stores the new filter and yields the old one, so choosing the current segment
  // again causes no refresh.
  if (std::exchange(filter_, filter) != filter) pages_.RefreshIfCurrent(*this);
}

InventoryState ConnectionsPage::State() const {
  if (!inventory_) return InventoryState::kCollecting;
  // Unavailable is tested first and so wins over partial.
  if (!inventory_->available) return InventoryState::kUnavailable;
  return inventory_->partial ? InventoryState::kPartial : InventoryState::kComplete;
}

}  // namespace zorv::host
