// What the pages that list one of the snapshot's inventories have in common. User-interface thread only.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "host/render/text.h"
#include "host/settings/settings_store.h"
#include "host/shell/table_view.h"

namespace zorv::host {

struct InventoryTexts {  // English
  const wchar_t* collecting;
  const wchar_t* noMatch;
  const wchar_t* none;
  const wchar_t* noneReason = nullptr;  // what an empty list means, for the user
  std::string_view sources;             // the id, or the start of the ids, of the status rows of what reads the list
  std::string_view capability;          // whose availability says what became of the list, for pages that ask
};

class InventoryPage : public TablePage {
 public:
  void Refresh() final;
  // An inventory stays the same object until it is read again, so most snapshots change nothing here.
  void OnSnapshot() final;
  void Leave() override { shown_.reset(); }
  PageCommands Commands() const override { return {.search = true}; }
  void OnSortChanged() final;

 protected:
  InventoryPage(const TableOptions& options, const InventoryTexts& texts, PageHost& pages, TableView& table,
                const SnapshotFeed& snapshots);

  // Restores the page's sort order from this setting, and keeps it there.
  void RememberSort(SettingsStore& settings, const UiSort& setting);

  virtual std::span<const TableColumn> Columns() const = 0;
  virtual std::vector<DisplayRow> BuildRows(const core::SystemSnapshot& snapshot, const SearchText& search) const = 0;
  // What the rows depend on; null for a page whose rows change with every snapshot.
  virtual std::shared_ptr<const void> Inventory(const core::SystemSnapshot& /*snapshot*/) const { return nullptr; }
  virtual void ShowWaiting();
  virtual void ShowEmpty(const core::SystemSnapshot& snapshot, const SearchText& search);
  // What an empty list means when nothing failed, for the user.
  virtual const wchar_t* NoneReason(const core::SystemSnapshot& /*snapshot*/) const { return texts_.noneReason; }

  // That the list is empty: because a source failed, or for the page's reason.
  void ShowNone(const core::SystemSnapshot& snapshot);
  bool SourceFailed(const core::SystemSnapshot& snapshot) const;

  PageHost& pages_;
  TableView& table_;
  const SnapshotFeed& snapshots_;

 private:
  InventoryTexts texts_;
  std::function<void()> save_sort_;
  std::shared_ptr<const void> shown_;
};

}  // namespace zorv::host
