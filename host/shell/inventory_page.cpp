#include "host/shell/inventory_page.h"

#include "host/render/translation.h"
#include "host/render/value_format.h"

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

void InventoryPage::ShowEmpty(const core::SystemSnapshot& snapshot, const SearchText& search) {
  table_.ShowTableStatus(search.IsEmpty() ? texts_.none : texts_.noMatch, CapabilityText(snapshot, texts_.capability));
}

}  // namespace zorv::host
