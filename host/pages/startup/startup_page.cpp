/*
 * Lists the startup items of the current snapshot and lets the user switch them on or off.
 * BuildStartupRows turns the snapshot into rows, each carrying a reference with which its item can
 * be found again. The action button, row activation and the context menu all end in
 * ToggleStartupItem, which hands the change to ChangeStartupItem. The table is not edited after a
 * change: a refresh is requested, and the new state arrives with a later snapshot.
 */
#include "host/pages/startup/startup_page.h"

#include <algorithm>

#include "host/render/controls.h"
#include "host/render/menu.h"
#include "host/render/translation.h"
#include "host/shell/row_commands.h"
#include "providers/windows/inventory/startup_approval.h"

namespace zorv::host {
namespace {

using core::StartupApproval;

enum StartupMenuItem {
  kOpenLocation = 305,
  kSearchOnline = 306,
  kProperties = 307,
  kCopyCommand = 351,
  kEnable,
  kDisable
};

// Kind, location and entry together identify an item. Both the row key and the lookup for the
// context menu rest on them.
StartupRowRef RefOf(const core::StartupItemSnapshot& item) { return {item.kind, item.location, item.entryId}; }

// ToggleStartupItem compares a row's first cell with the text for enabled, so the three texts must
// stay distinct.
const wchar_t* CheckCell(StartupApproval approval) {
  return approval == StartupApproval::kEnabled ? L"1" : approval == StartupApproval::kDisabled ? L"0" : L"-";
}

// The machine's Run key is one key for each registry view, so the same entry may be listed, and switched, twice.
std::wstring NameCell(const core::StartupItemSnapshot& item) {
  // An entry named Foo outside the 64-bit view reads "Foo [32-bit]", which tells the two listings
  // apart.
  const std::wstring name = Utf8ToWide(item.name);
  if (providers::RunKeyViewOf(item.location) == providers::RunKeyView::k64Bit) return name;
  return FormatPlaceholders(L"%1 [32-bit]", {name});
}

}  // namespace

std::vector<DisplayRow> BuildStartupRows(std::span<const core::StartupItemSnapshot> items, const SearchText& search) {
  std::vector<DisplayRow> rows;
  rows.reserve(items.size());
  for (const core::StartupItemSnapshot& item : items) {
    // A search looks at the name and the package, but not at the command line.
    if (!search.MatchesAny(item.name, item.package)) continue;
    // The cells must keep the order of Columns.
    rows.push_back({.key = MakeStartupRowKey(RefOf(item)),
                    .cells = {CheckCell(item.approvalState), NameCell(item), Utf8ToWide(item.command)},
                    .startupItem = RefOf(item)});
  }
  return rows;
}

StartupPage::StartupPage(SettingsStore& settings, PageHost& pages, TableView& table, SnapshotFeed& snapshots)
    : InventoryPage(
          {.firstColumn = FirstColumn::kCheckBox},
          {N_(L"Collecting startup apps"), N_(L"No matching startup apps"), N_(L"No startup apps were reported"),
           N_(L"Windows lists no programs that start when you sign in."), "windows.startup."},
          pages, table, snapshots),
      sampling_(snapshots) {
  pages.AddPage(PageIndex::kStartupApps, *this);
  RememberSort(settings, ui::kStartupSort);
}

PageCommands StartupPage::Commands() const {
  return {.search = true, .action = N_(L"Enable / Disable"), .actionEnabled = table_.SelectedRow() != nullptr};
}

void StartupPage::RunAction() {
  // Works on a copy, so that the change does not depend on a row held by the table, whose
  // selection may change meanwhile.
  if (const DisplayRow* row = table_.SelectedRow()) ActivateRow(DisplayRow(*row));
}

void StartupPage::ShowListContextMenu(const DisplayRow& row, POINT screen_point) {
  // Holding the shared list keeps the found item valid while the menu is open, even if a newer
  // snapshot arrives.
  const core::SharedList<core::StartupItemSnapshot> items = snapshots_.DisplaySnapshot()->startupItems;
  const auto item = std::ranges::find_if(*items, [&](const auto& listed) { return RefOf(listed) == row.startupItem; });
  // The item may have gone from the snapshot since the row was built; then there is no menu.
  if (item == items->end()) return;

  PopupMenu menu;
  // An item whose state is neither enabled nor disabled offers both commands.
  menu.Add(kEnable, N_(L"Enable"), {.enabled = item->approvalState != StartupApproval::kEnabled});
  menu.Add(kDisable, N_(L"Disable"), {.enabled = item->approvalState != StartupApproval::kDisabled});
  menu.AddSeparator();
  menu.Add(kOpenLocation, N_(L"Open file location"));
  menu.Add(kSearchOnline, N_(L"Search online"));
  menu.Add(kCopyCommand, N_(L"Copy command line"));
  menu.Add(kProperties, N_(L"Properties"));

  const HWND owner = pages_.Window();
  switch (menu.Track(owner, screen_point)) {
    case kEnable:
      return ToggleStartupItem(row, StartupChange::kEnable);
    case kDisable:
      return ToggleStartupItem(row, StartupChange::kDisable);
    case kOpenLocation:
      return OpenFileLocation(TargetFilePath(*item));
    case kSearchOnline:
      return SearchOnline(owner, Utf8ToWide(item->name));
    case kCopyCommand:
      return CopyRowText(owner, Utf8ToWide(item->command));
    case kProperties:
      return ShowFileProperties(owner, TargetFilePath(*item));
    default:
      return;
  }
}

std::span<const TableColumn> StartupPage::Columns() const {
  static const TableColumn columns[] = {{N_(L"Enabled"), 76}, {N_(L"Name"), 240}, {N_(L"Command line"), 470}};
  return columns;
}

void StartupPage::ToggleStartupItem(const DisplayRow& row, StartupChange change) {
  if (!row.startupItem) return;
  // Only "1" counts as shown enabled. A packaged task that shows "-" is therefore enabled by a
  // toggle, just like one that shows "0".
  const LSTATUS error =
      ChangeStartupItem(*row.startupItem, change, row.cells.front() == CheckCell(StartupApproval::kEnabled));
  // Asks for new data at once, so that the check box catches up with the registry.
  if (error == ERROR_SUCCESS) return sampling_.RequestRefreshNow();
  ShowMessageBox(pages_.Window(), DescribeStartupFailure(*row.startupItem, error), PageName(PageIndex::kStartupApps),
                 MB_OK | MB_ICONERROR);
}

}  // namespace zorv::host
