#include "host/shell/inventory_page.h"

#include "host/render/translation.h"

namespace zorv::host {

InventoryPage::InventoryPage(const TableOptions& options, const InventoryTexts& texts, PageHost& pages,
                             TableView& table, const SnapshotFeed& snapshots)
    : TablePage(options), pages_(pages), table_(table), snapshots_(snapshots), texts_(texts) {}

void InventoryPage::Refresh() {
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
  if (!shown_ || shown_ != Inventory(*snapshots_.DisplaySnapshot())) Refresh();
}

void InventoryPage::OnSortChanged() {
  if (save_sort_) save_sort_();
}

void InventoryPage::RememberSort(SettingsStore& settings, const UiSort& setting) {
  if (const std::optional<StoredSort> stored = settings->Read(setting))
    SortState() = {stored->column, stored->ascending};
  save_sort_ = [this, &settings, setting] {
    settings.Change([&](AppSettings& changed) { changed.Write(setting, {SortState().column, SortState().ascending}); });
  };
}

void InventoryPage::ShowWaiting() {
  table_.ShowTableStatus(texts_.collecting, N_(L"Waiting for the first native snapshot."));
}

// The capability's own text names the mechanism that read the list, in English; the reason of a failed read is told
// under Diagnostics in System Info, where the status strip leads.
void InventoryPage::ShowEmpty(const core::SystemSnapshot& /*snapshot*/, const SearchText& search) {
  if (!search.IsEmpty()) return table_.ShowTableStatus(texts_.noMatch, N_(L"Clear the search box to see every entry."));
  table_.ShowTableStatus(texts_.none, texts_.noneReason ? texts_.noneReason : L"");
}

}  // namespace zorv::host
