#include "host/actions/process_menu.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "host/actions/memory_dump.h"
#include "host/actions/process_menu_items.h"
#include "host/actions/process_tools.h"
#include "host/actions/wait_chain.h"
#include "host/render/value_format.h"
#include "host/shell/followed_mark.h"
#include "host/shell/row_commands.h"
#include "platform/environment.h"
#include "platform/paths.h"

namespace zorv::host {
namespace {

constexpr std::pair<int, ProcessCommand> kControlCommands[] = {
    {IDM_FORCE_QUIT, ProcessCommand::kForceQuit},
    {IDM_END_TREE, ProcessCommand::kEndTree},
    {IDM_FORCE_QUIT_TREE, ProcessCommand::kForceQuitTree},
    {IDM_SUSPEND, ProcessCommand::kSuspend},
    {IDM_RESUME, ProcessCommand::kResume},
    {IDM_EFFICIENCY_MODE, ProcessCommand::kEfficiencyMode},
};

}  // namespace

ProcessMenu::ProcessMenu(SnapshotFeed& snapshots, PageHost& pages, TableView& table, IManagementJobs& jobs,
                         ProcessActions& actions, IProcessInspector& inspector, IExplorerRestart& explorer,
                         ShowUserMessage show)
    : snapshots_(snapshots),
      pages_(pages),
      table_(table),
      jobs_(jobs),
      actions_(actions),
      inspector_(inspector),
      explorer_(explorer),
      show_(std::move(show)) {}

void ProcessMenu::ShowProcessContextMenu(const DisplayRow& row, POINT screen_point, IProcessViewItems* view_items) {
  const ProcessActions::Keys keys =
      row.exited && row.process ? ProcessActions::Keys{*row.process} : actions_.SelectedProcessKeys();
  if (keys.empty()) return;

  PopupMenu menu;
  if (row.exited) {
    BuildExitedProcessMenu(menu);
  } else {
    BuildProcessContextMenu(menu, keys, view_items);
  }
  const int id = menu.Track(pages_.Window(), screen_point);
  if (!view_items || !view_items->RunViewItem(id, keys)) DispatchContextMenuCommand(id, row, keys);
}

void ProcessMenu::DispatchContextMenuCommand(int id, const DisplayRow& row, const ProcessActions::Keys& keys) {
  const core::ProcessKey& key = keys.front();
  for (const auto& [command_id, command] : kControlCommands) {
    if (id == command_id) return actions_.ControlProcesses(command, keys);
  }
  if (const int priority = id - IDM_PRIORITY_FIRST; priority >= 0 && priority < std::ssize(kPriorityItems)) {
    return actions_.SetPriority(kPriorityItems[priority].level, keys);
  }
  if (id >= IDM_AFFINITY_FIRST && id <= IDM_AFFINITY_LAST) return SetAffinity(key, id - IDM_AFFINITY_FIRST);

  switch (id) {
    case IDM_INSPECT:
      inspector_.OpenProcessInspector(key);
      return;
    case IDM_END_TASK:
      return actions_.ConfirmEndTask();
    case IDM_RESTART_EXPLORER:
      return explorer_.RestartExplorer();
    case IDM_AFFINITY_ALL:
      return SetAffinity(key, std::nullopt);
    case IDM_WAIT_CHAIN:
      return AnalyzeWaitChain(key);
    case IDM_UAC_VIRTUALIZATION:
      if (const auto failure = ToggleUacVirtualization(key)) show_(*failure, N_(L"UAC virtualization"));
      return;
    case IDM_MEMORY_DUMP:
      return CreateMemoryDump(key);
    case IDM_GO_TO_SERVICES:
      return GoToServices(key);
    case IDM_GO_TO_DETAILS:
      return pages_.SelectPage(PageIndex::kProcesses);
    case IDM_BRING_TO_FRONT:
      return BringProcessToFront(key);
    case IDM_PROCESS_LOCATION:
      if (const auto* process = snapshots_.FindProcessRow(key)) OpenFileLocation(TargetFilePath(*process));
      return;
    case IDM_SEARCH_PROCESS_ONLINE:
      return SearchOnline(pages_.Window(), WithoutFollowedMark(row.Cell(0)));
    case IDM_COPY_PROCESS_NAME:
      return CopyRowText(pages_.Window(), ProcessNames(keys));
    default:
      return;
  }
}

void ProcessMenu::SetAffinity(const core::ProcessKey& key, std::optional<int> processor) {
  if (const std::optional<UserMessage> refusal = ChangeAffinity(key, processor)) {
    show_(*refusal, N_(L"Set affinity"));
  } else {
    snapshots_.RequestRefreshNow();
  }
}

void ProcessMenu::AnalyzeWaitChain(const core::ProcessKey& key) {
  const wchar_t* const label = N_(L"Analyze wait chain");
  const auto report = std::make_shared<UserMessage>();
  const auto analyze = [key, report](const std::stop_token& stop) {
    *report = AnalyzeWaitChains(key, OpenWaitChainSession(), stop);
    return core::MakeActionSuccess();
  };
  const auto show_report = [this, report, label](const core::ActionResult& result) {
    if (result.status == core::ActionStatus::kOk) show_(*report, label);
  };
  jobs_.QueueManagementJob({label, analyze, show_report});
}

void ProcessMenu::CreateMemoryDump(const core::ProcessKey& key) {
  const wchar_t* const label = N_(L"Create memory dump file");
  const auto process = std::make_shared<platform::VerifiedProcess>(
      platform::OpenVerifiedProcess(key, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ));
  const std::wstring folder = platform::TemporaryFolder();
  if (!*process) {
    show_(DescribeOpenFailure(*process), label);
  } else if (folder.empty()) {
    show_({N_(L"Windows could not locate the temporary folder.")}, label);
  } else {
    const auto dump = [process,
                       path = platform::JoinPath(folder, MemoryDumpFileName(key))](const std::stop_token& stop) {
      return CreateDumpFile(path, [&](HANDLE file) { return WriteFullMemoryDump(process->handle.Get(), file, stop); });
    };
    jobs_.QueueManagementJob({label, dump});
  }
}

void ProcessMenu::GoToServices(const core::ProcessKey& key) {
  pages_.SelectPage(PageIndex::kServices);
  const std::span<const DisplayRow> rows = table_.Rows();
  const auto hosted = std::ranges::find_if(rows, [&](const DisplayRow& row) { return row.process == key; });
  if (hosted != rows.end()) table_.SelectRow(hosted->key);
}

std::wstring ProcessMenu::ProcessNames(std::span<const core::ProcessKey> keys) const {
  std::vector<std::wstring> lines;
  for (const core::ProcessKey& key : keys) {
    if (const core::ProcessSnapshot* process = snapshots_.FindProcessRow(key)) {
      lines.push_back(Utf8ToWide(process->name) + L" (" + FormatCount(key.pid) + L')');
    }
  }
  return JoinTexts(lines, L"\r\n");
}

}  // namespace zorv::host
