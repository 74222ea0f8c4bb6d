/*
 * Lists the machine's drivers from an inventory that a worker reads. Enter and Reload drop the
 * stored inventory and queue a read; its ready message leads to TakeDriverInventory, which stores
 * the result and asks for a refresh if the page is current. Refresh shows the rows from
 * BuildDriverRows, or a status that tells a pending read, a failure, an empty list and a search
 * without matches apart. Leave cancels the worker and drops the inventory, so a later visit reads
 * anew.
 */
#include "host/pages/drivers/drivers_page.h"

#include <algorithm>

#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

// Each by its enumeration, from 1.
constexpr const wchar_t* kStates[] = {N_(L"Stopped"), N_(L"Start pending"),    N_(L"Stop pending"),
                                      N_(L"Running"), N_(L"Continue pending"), N_(L"Pause pending"),
                                      N_(L"Paused")};
constexpr const wchar_t* kStartTypes[] = {N_(L"Boot"), N_(L"System"), N_(L"Automatic"), N_(L"Manual"), N_(L"Disabled")};
constexpr const wchar_t* kKinds[] = {N_(L"Kernel"), N_(L"File system"), N_(L"Recognizer"), N_(L"Adapter")};

// The cells and sort values in BuildDriverRows follow this order, seven of each, so a change of
// columns has to be made in all three places.
const TableColumn kColumns[] = {{N_(L"Driver"), 220},     {N_(L"Name"), 130}, {N_(L"State"), 110},
                                {N_(L"Start type"), 100}, {N_(L"Type"), 100}, {N_(L"Version"), 120},
                                {N_(L"Vendor"), 170}};

// Code 1 picks the first word. Code 0 wraps round to the largest size_t, so the single comparison
// turns both it and codes past the end into a dash.
std::wstring WordOrDash(auto code, std::span<const wchar_t* const> words) {
  const std::size_t index = static_cast<std::size_t>(code) - 1;
  return index < words.size() ? TranslateText(words[index]) : kDash;
}

std::wstring TextOrDash(const std::string& text) { return text.empty() ? kDash : Utf8ToWide(text); }

// Pending and paused states come after kStopped, so a driver that is starting, stopping or paused
// counts as loaded too.
bool IsLoaded(const providers::DriverInventoryRow& driver) { return driver.state > providers::DriverState::kStopped; }

}  // namespace

std::vector<DisplayRow> BuildDriverRows(std::span<const providers::DriverInventoryRow> drivers,
                                        const SearchText& search) {
  std::vector<DisplayRow> rows;
  rows.reserve(drivers.size());
  // Two passes put the loaded drivers first and keep the inventory's own order within each group.
  for (const bool loaded : {true, false}) {
    for (const providers::DriverInventoryRow& driver : drivers) {
      if (IsLoaded(driver) != loaded) continue;
      const std::wstring name = Utf8ToWide(driver.name), title = TextOrDash(driver.displayName),
                         vendor = TextOrDash(driver.company);
      if (!search.MatchesAny(name, title, vendor)) continue;
      // The key comes from the name, not the position, so it stays the same when the order
      // changes. The state column sorts by 0 for loaded and 1 for the rest, not by its words.
      rows.push_back(
          {.key = L"driver/" + name,
           .cells = {title, name, WordOrDash(driver.state, kStates), WordOrDash(driver.startType, kStartTypes),
                     WordOrDash(driver.kind, kKinds), TextOrDash(driver.version), vendor},
           .sortValues = {{}, {}, loaded ? 0.0 : 1.0, {}, {}, {}, {}}});
    }
  }
  return rows;
}

// The reader is kept because each request queues it again. The callbacks registered here capture
// this, so the page must outlive their use.
DriversPage::DriversPage(MessageRouter& messages, BackgroundPoll& poll, PageHost& pages, TableView& table,
                         DriverReader read_drivers)
    : TablePage({}),
      poll_(poll),
      pages_(pages),
      table_(table),
      read_drivers_(std::move(read_drivers)),
      worker_(messages.Window(), WM_APP_DRIVERS_READY) {
  pages.AddPage(PageIndex::kDrivers, *this);
  poll.Add(WM_APP_DRIVERS_READY, [this] { return worker_.IsAwaited(); }, [this] { TakeDriverInventory(); });
  messages.OnShutdown([this] { worker_.Cancel(); });
}

void DriversPage::Leave() {
  worker_.Cancel();
  inventory_.reset();
}

void DriversPage::Refresh() {
  // No inventory means that a read is pending, since a request clears the old one first.
  if (!inventory_) {
    return table_.ShowTableStatus(
        N_(L"Reading drivers…"),
        N_(L"Asking the service control manager for every driver registered on this machine."));
  }
  // The inventory's message names the calls that failed, in English, for the diagnostics.
  if (inventory_->drivers.empty()) {
    // The status matters only for an empty list: a failed read that still brought drivers goes on
    // to show them.
    if (inventory_->status == providers::DriverInventoryStatus::kFailed) {
      return table_.ShowTableStatus(N_(L"Drivers could not be enumerated"),
                                    N_(L"Windows could not list the drivers. Press Refresh to try again."));
    }
    return table_.ShowTableStatus(N_(L"No drivers were reported"), N_(L"Windows published no driver registrations."));
  }
  std::vector<DisplayRow> rows = BuildDriverRows(inventory_->drivers, SearchText(pages_.SearchText()));
  // The inventory holds drivers at this point, so only the search can have left no rows.
  if (rows.empty()) {
    return table_.ShowTableStatus(N_(L"No matching drivers"),
                                  N_(L"No driver name, display name or vendor matches the filter."));
  }
  table_.SetTableRows(*this, kColumns, std::move(rows));
}

bool DriversPage::Reload() {
  // The request comes first because it clears the inventory, which makes the refresh after it show
  // the reading status at once.
  RequestDriverEnumeration();
  pages_.RefreshIfCurrent(*this);
  return true;
}

// A read under way is not thrown away: one Refresh after another would otherwise keep any from arriving.
void DriversPage::RequestDriverEnumeration() {
  inventory_.reset();
  worker_.Queue(read_drivers_);
  poll_.UpdateBusyAnimationTimer();
}

void DriversPage::TakeDriverInventory() {
  // An empty answer leaves the page as it was.
  if (std::optional<providers::DriverInventoryResult> inventory = worker_.Take()) {
    inventory_ = std::move(inventory);
    pages_.RefreshIfCurrent(*this);
  }
}

}  // namespace zorv::host
