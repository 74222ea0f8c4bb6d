#include "host/pages/system_info/system_info_page.h"

#include <algorithm>

#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"

namespace zorv::host {
namespace {

constexpr int kSectionListWidth = 220;

void AddSystemInfoRows(std::vector<DisplayRow>& rows, const SystemInfoNode& parent, const std::wstring& parent_key,
                       int depth, const std::set<std::wstring>& collapsed_keys) {
  for (const SystemInfoNode& node : parent.children) {
    const std::wstring key = parent_key + L'/' + node.name;
    const bool expanded = !collapsed_keys.contains(key);
    rows.push_back({.key = key,
                    .cells = {node.nameIsOurs ? TranslateText(node.name) : node.name,
                              node.valueIsOurs ? TranslateText(node.value) : node.value},
                    .hasChildren = !node.children.empty(),
                    .expanded = expanded,
                    .depth = depth});
    if (expanded) AddSystemInfoRows(rows, node, key, depth + 1, collapsed_keys);
  }
}

}  // namespace

std::vector<DisplayRow> BuildSystemInfoRows(const SystemInfoNode& section,
                                            const std::set<std::wstring>& collapsed_keys) {
  std::vector<DisplayRow> rows;
  AddSystemInfoRows(rows, section, L"category/" + section.name, 0, collapsed_keys);
  return rows;
}

SystemInfoPage::SystemInfoPage(MessageRouter& messages, PageHost& pages, MenuBar& menus, TableView& table,
                               const SnapshotFeed& snapshots, const PreviousRun& previous_run)
    : TablePage({.firstColumn = FirstColumn::kTree, .sortable = false, .shrinksToFit = true}),
      messages_(messages),
      pages_(pages),
      table_(table),
      snapshots_(snapshots) {
  pages.AddPage(PageIndex::kSystemInfo, *this);
  menus.AddCommand(
      MenuSlot::kFileExport, IDM_EXPORT_SYSTEM_INFORMATION, N_(L"&Export System Information…"),
      [this, previous_run] { ExportSystemInformation(pages_.Window(), snapshots_.DisplaySnapshot(), previous_run); });
}

void SystemInfoPage::OpenProviderDiagnostics() {
  pages_.SelectPage(PageIndex::kSystemInfo);
  sections_->Choose(kProvidersSection);
  pages_.RefreshPage();
}

void SystemInfoPage::Enter() {
  if (!sections_) sections_.emplace(messages_, pages_, [this] { pages_.RefreshPage(); });
}

void SystemInfoPage::Refresh() {
  if (!snapshots_.DisplaySnapshot()) {
    return table_.ShowTableStatus(N_(L"Collecting system information"), N_(L"Waiting for the first native snapshot."));
  }
  const std::vector<SystemInfoCategory> tree = BuildSystemInfoTree(*snapshots_.DisplaySnapshot());
  sections_->SetSystemInfoCategories(tree);

  std::vector<DisplayRow> rows;
  for (const SystemInfoCategory& category : tree) {
    for (const SystemInfoNode& section : category.sections) {
      if (section.name == sections_->ChosenId()) rows = BuildSystemInfoRows(section, collapsed_keys_);
    }
  }
  const TableColumn columns[] = {{N_(L"Property"), 320}, {N_(L"Value"), 460}};
  const HWND also[] = {sections_->Window()};
  table_.SetTableRows(*this, columns, std::move(rows), also);
}

PageLayout SystemInfoPage::Layout(const RECT& area, int dpi) {
  RECT rest = area;
  PlaceWindow(sections_->Window(), TakeLeft(rest, std::min(ScaleForDpi(kSectionListWidth, dpi), Width(area) / 3)));
  return {rest};
}

void SystemInfoPage::ToggleRow(const DisplayRow& row) {
  if (!collapsed_keys_.erase(row.key)) collapsed_keys_.insert(row.key);
}

}  // namespace zorv::host
