/*
 * Fills the table with one list of the snapshot, or shows a status text in its place. Refresh has
 * the derived page build the rows and then keeps the list's pointer in shown_; OnSnapshot compares
 * that pointer with the new snapshot's and rebuilds the rows if they differ. An empty result is
 * explained by the search first, then by a failed source, and last by the page's own reason.
 */
#include "host/shell/inventory_page.h"

#include <algorithm>

#include "host/render/translation.h"

namespace zorv::host {

InventoryPage::InventoryPage(const TableOptions& options, const InventoryTexts& texts, PageHost& pages,
                             TableView& table, const SnapshotFeed& snapshots)
    : TablePage(options), pages_(pages), table_(table), snapshots_(snapshots), texts_(texts) {}

void InventoryPage::Refresh() {
  // Cleared before the early returns, so that after a waiting or empty status the next snapshot
  // tries again.
  shown_.reset();
  const core::SharedSnapshot snapshot = snapshots_.DisplaySnapshot();
  if (!snapshot) return ShowWaiting();
  const SearchText search(pages_.SearchText());
  std::vector<DisplayRow> rows = BuildRows(*snapshot, search);
  if (rows.empty()) return ShowEmpty(*snapshot, search);
  table_.SetTableRows(*this, Columns(), std::move(rows));
  shown_ = Inventory(*snapshot);
}

void InventoryPage::OnSnapshot() {
  // The null test must come first: shown_ is set only once a snapshot was there, so the
  // dereference is not reached before that.
  if (!shown_ || shown_ != Inventory(*snapshots_.DisplaySnapshot())) Refresh();
}

void InventoryPage::OnSortChanged() {
  if (save_sort_) save_sort_();
}

void InventoryPage::RememberSort(SettingsStore& settings, const UiSort& setting) {
  if (const std::optional<StoredSort> stored = settings->Read(setting))
    SortState() = {stored->column, stored->ascending};
  // The function outlives this call, so it holds its own copy of `setting`, but a reference to the
  // store, which must outlive the page's last sort change.
  save_sort_ = [this, &settings, setting] {
    settings.Change(
        [](AppSettings& changed, const UiSort& which, const StoredSort& sort) { changed.Write(which, sort); }, setting,
        StoredSort{SortState().column, SortState().ascending});
  };
}

void InventoryPage::ShowWaiting() {
  table_.ShowTableStatus(texts_.collecting, N_(L"Waiting for the first native snapshot."));
}

void InventoryPage::ShowEmpty(const core::SystemSnapshot& snapshot, const SearchText& search) {
  if (!search.IsEmpty()) return table_.ShowTableStatus(texts_.noMatch, N_(L"Clear the search box to see every entry."));
  ShowNone(snapshot);
}

// The texts of the capabilities and status rows name the mechanisms that read the list, in English. Why a read failed
// is told under Diagnostics in System Info, where the status strip leads too.
void InventoryPage::ShowNone(const core::SystemSnapshot& snapshot) {
  if (SourceFailed(snapshot)) {
    return table_.ShowTableStatus(
        texts_.none,
        N_(L"Part of this list could not be read from Windows. System Info shows why under Native Providers."));
  }
  const wchar_t* const reason = NoneReason(snapshot);
  table_.ShowTableStatus(texts_.none, reason ? reason : L"");
}

bool InventoryPage::SourceFailed(const core::SystemSnapshot& snapshot) const {
  // An empty prefix would match every provider id, so a page that names no sources is excluded
  // first.
  return !texts_.sources.empty() && std::ranges::any_of(snapshot.providerStatus, [this](const auto& row) {
    return row.providerId.starts_with(texts_.sources) && row.state != core::ProviderState::kHealthy;
  });
}

}  // namespace zorv::host
