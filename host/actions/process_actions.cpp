#include "host/actions/process_actions.h"

#include <algorithm>
#include <utility>

#include "host/actions/process_trees.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/followed_mark.h"
#include "host/shell/shell_process.h"

namespace zorv::host {
namespace {

using core::ActionKind;

struct CommandTraits {
  ActionKind kind;
  const wchar_t* label;
  const wchar_t* question = nullptr;
  const wchar_t* consequence = nullptr;
  bool wholeTrees = false;
};

// By ProcessCommand.
constexpr CommandTraits kCommands[] = {
    {ActionKind::kForceQuit, N_(L"Force quit"), N_(L"Force quit the selected task(s)?"),
     N_(L"Unsaved data will be lost.")},
    {ActionKind::kEnd, N_(L"End process tree"), N_(L"End the selected process tree(s)?"),
     N_(L"All descendant processes will also be asked to end. Unsaved data in these processes may be lost."), true},
    {ActionKind::kForceQuit, N_(L"Force quit process tree"), N_(L"Force quit the selected process tree(s)?"),
     N_(L"Every selected process and descendant will be stopped immediately without a chance to clean up. Unsaved "
        L"data will be lost."),
     true},
    {ActionKind::kSuspend, N_(L"Suspend")},
    {ActionKind::kResume, N_(L"Resume")},
    {ActionKind::kEfficiencyMode, N_(L"Efficiency mode")},
};

std::wstring Paragraphs(const std::wstring& first, const std::wstring& second) { return first + L"\r\n\r\n" + second; }

// Every process is tried; the first failure is the one reported.
core::ActionResult ExecuteForEach(const core::ActionDispatcher& dispatcher, core::ActionRequest request,
                                  std::span<const core::ProcessKey> keys) {
  core::ActionResult outcome{core::ActionStatus::kOk, 0, "action.succeeded"};
  for (const core::ProcessKey& key : keys) {
    request.target = key;
    core::ActionResult result = dispatcher.Execute(request);
    if (outcome.status == core::ActionStatus::kOk && result.status != outcome.status) outcome = std::move(result);
  }
  return outcome;
}

}  // namespace

ProcessActions::ProcessActions(MessageRouter& messages, const SettingsStore& settings, const SnapshotFeed& snapshots,
                               const PageHost& pages, const TableView& table, IManagementJobs& jobs,
                               const core::ActionDispatcher& dispatcher, ShowUserMessage show)
    : settings_(settings),
      snapshots_(snapshots),
      pages_(pages),
      table_(table),
      jobs_(jobs),
      dispatcher_(dispatcher),
      show_(std::move(show)) {
  messages.AddInputFilter([this](const MSG& message) {
    if (!IsEndTaskKey(message)) return false;
    ConfirmEndTask();
    return true;
  });
}

// Rows of other pages carry a process too, but do not stand for it.
bool ProcessActions::IsEndTaskKey(const MSG& message) const {
  const PageIndex page = pages_.CurrentPage();
  return message.message == WM_KEYDOWN && message.wParam == VK_DELETE &&
         (page == PageIndex::kProcesses || page == PageIndex::kUsers) &&
         GetAncestor(message.hwnd, GA_ROOT) == pages_.Window() && !HasWindowClass(message.hwnd, WC_EDITW);
}

ProcessActions::Keys ProcessActions::SelectedProcessKeys() const {
  Keys keys = table_.SelectedProcessKeys();
  std::ranges::sort(keys);
  return keys;
}

void ProcessActions::ConfirmEndTask() {
  const wchar_t* const label = N_(L"End task");
  Keys keys = SelectedProcessKeys();
  if (keys.empty() || !Confirm(EndTaskQuestion(keys.size()), label)) return;
  Queue(label, {.kind = ActionKind::kEnd}, std::move(keys));
}

std::wstring ProcessActions::EndTaskQuestion(std::size_t process_count) const {
  if (process_count > 1) {
    return Paragraphs(FormatPlaceholders(L"End %1 selected processes?", {FormatCount(process_count)}),
                      TranslateText(L"Unsaved data in these processes may be lost."));
  }
  const std::vector<const DisplayRow*> rows = table_.SelectedRows();
  const auto row = std::ranges::find_if(rows, [](const DisplayRow* selected) {
    return !selected->exited && (selected->process || !selected->processes.empty());
  });
  const bool has_name = row != rows.end() && !(*row)->cells.empty();
  const std::wstring name(has_name ? WithoutFollowedMark((*row)->cells[0]) : TranslateText(L"this process"));
  return Paragraphs(FormatPlaceholders(L"End %1?", {name}),
                    TranslateText(L"Unsaved data in this process may be lost."));
}

void ProcessActions::ControlProcesses(ProcessCommand command, Keys keys) {
  if (keys.empty()) return;
  const CommandTraits& traits = kCommands[static_cast<int>(command)];
  if (traits.question &&
      !Confirm(Paragraphs(TranslateText(traits.question), TranslateText(traits.consequence)), traits.label)) {
    return;
  }
  if (command == ProcessCommand::kEfficiencyMode && settings_->confirmEfficiencyMode &&
      !Confirm(N_(L"Efficiency mode lowers this process's priority and power consumption. Continue?"), traits.label,
               MB_ICONQUESTION)) {
    return;
  }
  if (const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot(); traits.wholeTrees && snapshot) {
    keys = ExpandToProcessTrees(snapshot->processes, keys, GetCurrentProcessId(), ShellProcessKey(snapshot->processes));
  }
  Queue(traits.label, {.kind = traits.kind}, std::move(keys));
}

void ProcessActions::SetPriority(std::int32_t level, Keys keys) {
  const wchar_t* const label = N_(L"Set priority");
  if (level == core::priority_level::kRealtime &&
      !Confirm(N_(L"Realtime priority can make the system unresponsive. Continue?"), label)) {
    return;
  }
  Queue(label, {.kind = ActionKind::kSetPriority, .priorityLevel = level}, std::move(keys));
}

bool ProcessActions::Confirm(std::wstring question, std::wstring_view caption, UINT icon) const {
  return show_({std::move(question), MB_YESNO | MB_DEFBUTTON2 | icon}, caption) == IDYES;
}

void ProcessActions::Queue(std::wstring label, const core::ActionRequest& request, Keys keys) {
  if (keys.empty()) return;
  jobs_.QueueManagementJob({.label = std::move(label),
                            .work = [dispatcher = dispatcher_, request, keys = std::move(keys)](
                                        const std::stop_token&) { return ExecuteForEach(dispatcher, request, keys); }});
}

}  // namespace zorv::host
