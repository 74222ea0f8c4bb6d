#include "host/pages/processes/processes_page.h"

#include <algorithm>
#include <utility>

#include "host/pages/processes/process_rows.h"
#include "host/render/controls.h"
#include "host/render/local_time.h"
#include "host/render/shell_open.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/account_name.h"
#include "host/shell/live_history.h"
#include "host/shell/shell_process.h"

namespace zorv::host {
namespace {

constexpr TableOptions kTableOptions = {.firstColumn = FirstColumn::kTree,
                                        .sortUnit = SortUnit::kTree,
                                        .multipleSelection = true,
                                        .heatShading = false,
                                        .detailsPane = true,
                                        .reusesRows = true};

ProcessFamily FamilyOf(const core::SystemSnapshot& snapshot) {
  return {snapshot.processes, ShellProcessKey(snapshot.processes)};
}

}  // namespace

ProcessesPage::ProcessesPage(SettingsStore& settings, const SnapshotFeed& snapshots, const LiveHistory& history,
                             PageHost& pages, TableView& table, IProcessIcons& icons, IProcessMenu& menu,
                             IProcessInspector& inspector)
    : TablePage(kTableOptions),
      settings_(settings),
      snapshots_(snapshots),
      history_(history),
      pages_(pages),
      table_(table),
      icons_(icons),
      menu_(menu),
      inspector_(inspector) {
  pages.AddPage(PageIndex::kProcesses, *this);
}

void ProcessesPage::Refresh() {
  const core::SharedSnapshot snapshot = snapshots_.DisplaySnapshot();
  if (!snapshot) {
    return table_.ShowTableStatus(N_(L"Collecting process details"), N_(L"Waiting for the first native snapshot."));
  }
  if (std::vector<DisplayRow> rows = BuildRows(*snapshot); !rows.empty()) {
    table_.SetTableRows(*this, ProcessColumns(), std::move(rows));
    highlights_.UpdateChangeHighlights(table_.Rows(), snapshot->sequence, GetTickCount64());
  } else if (!pages_.SearchText().empty()) {
    table_.ShowTableStatus(N_(L"No matching process details"),
                           N_(L"Clear the search box to restore all process rows."));
  } else {
    // The capability's text names the calls that read the list, in English, for the diagnostics.
    table_.ShowTableStatus(N_(L"No process details were reported"),
                           N_(L"Windows listed no processes. System Info shows why under Native Providers."));
  }
}

std::vector<DisplayRow> ProcessesPage::BuildRows(const core::SystemSnapshot& snapshot) {
  const ProcessFamily family = FamilyOf(snapshot);
  tree_.UpdateTreeNodeState(family);
  if (followed_ && !family.Find(*followed_)) followed_.reset();

  OutlineOptions options{.search = SearchText(pages_.SearchText()),
                         .tree = settings_->ReadUiFlag(ui::kProcessTreeEnabled),
                         .fullAccountNames = settings_->showFullAccountName,
                         .followed = followed_};
  if (!settings_->showSelfInReports) options.hiddenPid = GetCurrentProcessId();
  std::span<const core::ExitedProcessSnapshot> exited;
  if (settings_->ReadUiFlag(ui::kShowExitedProcesses)) exited = snapshot.exitedProcesses;

  return BuildProcessRows(
      OutlineProcesses(family, exited, tree_, options),
      {.physicalMemory = snapshot.physicalTotalBytes,
       .memoryAsShare = memory_as_share_,
       .fullAccountNames = options.fullAccountNames,
       .cpuScaleFactor = snapshots_.CpuScaleFactor(),
       .followed = followed_,
       .smoothedCpu = [this](const core::ProcessKey& key) { return history_.SmoothedCpu(key); },
       .icon = [this](const core::ProcessSnapshot& process) { return icons_.ProcessIconFor(process); },
       .exitTick = [this](const core::ProcessKey& key) { return snapshots_.ExitTick(key).value_or(GetTickCount64()); }},
      table_.TakeSpareRows());
}

void ProcessesPage::ToggleRow(const DisplayRow& row) {
  if (row.process) tree_.SetCollapsed(*row.process, row.expanded);
}

void ProcessesPage::OpenRow(const DisplayRow& row) {
  if (row.process) inspector_.OpenProcessInspector(*row.process);
}

void ProcessesPage::ShowListContextMenu(const DisplayRow& row, POINT screen_point) {
  menu_.ShowProcessContextMenu(row, screen_point, this);
}

double ProcessesPage::HighlightStrength(const DisplayRow& row, int column, std::uint64_t now_tick) const {
  return highlights_.Strength(row, column, now_tick);
}

std::vector<DetailLine> ProcessesPage::Details(const DisplayRow& row) const {
  const core::ProcessSnapshot* process = row.process ? snapshots_.FindProcessRow(*row.process) : nullptr;
  if (!process) return {};
  const std::string_view account = DisplayAccountName(process->userName, settings_->showFullAccountName);
  return {
      {N_(L"Name"), Utf8ToWide(process->name)},
      {N_(L"PID"), FormatCount(process->key.pid)},
      {N_(L"User name"), ApplyReadingStatus(Utf8ToWide(account), process->userNameStatus)},
      {N_(L"Started"), FormatLocalFileTime(process->key.startTime)},
      {N_(L"Image path"), ApplyReadingStatus(Utf8ToWide(process->imagePath), process->imagePathStatus)},
  };
}

void ProcessesPage::RevealProcessRow(const core::ProcessKey& process) {
  if (const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot()) {
    tree_.ExpandAncestors(FamilyOf(*snapshot), process);
  }
  pages_.SelectPage(PageIndex::kProcesses);
  pages_.SetSearchText({});
  if (SelectProcessRow(process)) return;

  // A member of an app need not descend from the one that stands for it.
  const std::span<const DisplayRow> rows = table_.Rows();
  const auto app = std::ranges::find_if(
      rows, [&](const DisplayRow& row) { return std::ranges::count(row.processes, process) != 0; });
  if (app == rows.end()) return;
  ToggleRow(*app);
  pages_.RefreshPage();
  SelectProcessRow(process);
}

bool ProcessesPage::SelectProcessRow(const core::ProcessKey& process) {
  const std::span<const DisplayRow> rows = table_.Rows();
  const auto found = std::ranges::find_if(rows, [&](const DisplayRow& row) { return row.process == process; });
  return found != rows.end() && table_.SelectRow(found->key);
}

void ProcessesPage::ShowViewMenu(POINT screen_point) {
  PopupMenu menu;
  AddListingItems(menu, true);
  RunViewItem(menu.Track(pages_.Window(), screen_point), {});
}

void ProcessesPage::AddListingItems(MenuBuilder menu, bool can_fold) const {
  menu.Add(IDM_PROCESS_TREE, N_(L"Process tree"), {.checked = settings_->ReadUiFlag(ui::kProcessTreeEnabled)});
  menu.Add(IDM_EXPAND_ALL, N_(L"Expand all"), {.enabled = can_fold});
  menu.Add(IDM_COLLAPSE_ALL, N_(L"Collapse all"), {.enabled = can_fold});
  menu.AddSeparator();
  menu.Add(IDM_SMOOTH_CPU, N_(L"Smooth CPU readings"), {.checked = settings_->ReadUiFlag(ui::kSmoothProcessCpu)});
  menu.Add(IDM_SHOW_EXITED, N_(L"Show exited processes"), {.checked = settings_->ReadUiFlag(ui::kShowExitedProcesses)});
}

void ProcessesPage::AddViewItems(MenuBuilder& menu, std::span<const core::ProcessKey> keys) const {
  AddListingItems(menu.AddSubmenu(N_(L"View")), settings_->ReadUiFlag(ui::kProcessTreeEnabled));
  if (keys.size() == 1) {
    const bool is_followed = followed_ == keys.front();
    menu.Add(IDM_FOLLOW_PROCESS, is_followed ? N_(L"Stop following") : N_(L"Follow process"), {.checked = is_followed});
  }
  menu.AddSeparator();
  MenuBuilder values = menu.AddSubmenu(N_(L"Resource values"));
  values.Add(IDM_RESOURCE_VALUES, N_(L"Values"), {.checked = !memory_as_share_, .radio = true});
  values.Add(IDM_RESOURCE_PERCENTS, N_(L"Percents"), {.checked = memory_as_share_, .radio = true});
  menu.Add(IDM_PROVIDE_FEEDBACK, N_(L"Provide feedback"));
}

bool ProcessesPage::RunViewItem(int id, std::span<const core::ProcessKey> keys) {
  switch (id) {
    case IDM_PROCESS_TREE:
      ToggleFlag(ui::kProcessTreeEnabled);
      break;
    case IDM_SMOOTH_CPU:
      ToggleFlag(ui::kSmoothProcessCpu);
      break;
    case IDM_SHOW_EXITED:
      ToggleFlag(ui::kShowExitedProcesses);
      break;
    case IDM_EXPAND_ALL:
    case IDM_COLLAPSE_ALL:
      ExpandAllProcessTreeNodes(id == IDM_EXPAND_ALL);
      break;
    case IDM_RESOURCE_VALUES:
    case IDM_RESOURCE_PERCENTS:
      memory_as_share_ = id == IDM_RESOURCE_PERCENTS;
      break;
    case IDM_FOLLOW_PROCESS:
      followed_ = followed_ == keys.front() ? std::nullopt : std::optional(keys.front());
      break;
    case IDM_PROVIDE_FEEDBACK:
      OpenFeedbackHub();
      break;
    default:
      return false;
  }
  pages_.RefreshPage();
  return true;
}

void ProcessesPage::ExpandAllProcessTreeNodes(bool expand) {
  if (const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot()) {
    tree_.ExpandAllProcessTreeNodes(FamilyOf(*snapshot), expand);
  }
  if (!settings_->ReadUiFlag(ui::kProcessTreeEnabled)) settings_.SetFlag(ui::kProcessTreeEnabled, true);
}

void ProcessesPage::OpenFeedbackHub() const {
  if (ShellOpen(pages_.Window(), L"feedback-hub:?contextid=768")) return;
  ShowMessageBox(pages_.Window(), N_(L"Feedback Hub is not installed."), N_(L"Provide feedback"), MB_ICONINFORMATION);
}

}  // namespace zorv::host
