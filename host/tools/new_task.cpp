#include "host/tools/new_task.h"

#include <shellapi.h>

#include "host/render/dialog.h"
#include "host/render/file_picker.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "platform/environment.h"

namespace zorv::host {
namespace {

constexpr const wchar_t* kTitle = N_(L"Create new task");
constexpr SIZE kDialogSize{460, 196};
constexpr DialogControl kControls[] = {
    {ControlKind::kLabel,
     IDC_NEW_TASK_PROMPT,
     N_(L"Type the name of a program, folder, document, or Internet resource, and Ruru Zezidov will open it for you."),
     {16, 16, 428, 52}},
    {ControlKind::kLabel, IDC_NEW_TASK_LABEL, N_(L"Open:"), {16, 70, 52, 28}, SS_CENTERIMAGE},
    {ControlKind::kEdit, IDC_NEW_TASK_COMMAND, L"", {68, 70, 260, 28}},
    {ControlKind::kButton, IDC_NEW_TASK_BROWSE, N_(L"Browse…"), {336, 70, 108, 28}},
    {ControlKind::kCheckBox,
     IDC_NEW_TASK_ELEVATED,
     N_(L"Create this task with administrative privileges."),
     {16, 110, 428, 24}},
    {ControlKind::kDefaultButton, IDOK, N_(L"OK"), {252, 152, 92, 28}},
    {ControlKind::kButton, IDCANCEL, N_(L"Cancel"), {352, 152, 92, 28}},
};

CommandText Trimmed(std::wstring_view file, std::wstring_view parameters) {
  return {std::wstring(file), std::wstring(TrimText(parameters))};
}

void BrowseForProgram(Dialog& dialog) {
  const PickedPath picked = PickFileToOpen(
      dialog.Window(),
      {.title = L"Browse", .types = {{L"Programs", L"*.exe;*.bat;*.cmd;*.com;*.msc"}, {L"All files", L"*.*"}}});
  if (!picked) return;
  const std::wstring quoted = L'"' + picked.path + L'"';
  dialog.SetText(IDC_NEW_TASK_COMMAND, quoted);
  dialog.Focus(IDC_NEW_TASK_COMMAND);
  Edit_SetSel(dialog.Item(IDC_NEW_TASK_COMMAND), quoted.size(), quoted.size());
}

void ShowRunFailure(HWND owner, std::wstring_view file) {
  ShowMessageBox(
      owner,
      FormatPlaceholders(
          L"Ruru Zezidov could not run “%1”.\n\nCheck that the name is spelled correctly, then try again.", {file}),
      kTitle, MB_ICONWARNING);
}

}  // namespace

CommandText SplitCommandText(std::wstring_view text) {
  text = TrimText(text);
  if (const std::size_t closing = text.find(L'"', 1); text.starts_with(L'"') && closing != text.npos) {
    return Trimmed(text.substr(1, closing - 1), text.substr(closing + 1));
  }
  const std::size_t blank = text.find_first_of(L" \t");
  if (blank == text.npos || GetFileAttributesW(std::wstring(text).c_str()) != INVALID_FILE_ATTRIBUTES) {
    return Trimmed(text, {});
  }
  return Trimmed(text.substr(0, blank), text.substr(blank));
}

std::optional<NewTaskRequest> CreateNewTaskDialog(HWND owner) {
  std::optional<NewTaskRequest> request;
  Dialog dialog({.title = kTitle, .size = kDialogSize, .controls = kControls});
  dialog.OnCommand(IDC_NEW_TASK_BROWSE, [&] { BrowseForProgram(dialog); });
  dialog.OnCommand(IDOK, [&] {
    std::wstring command(TrimText(dialog.Text(IDC_NEW_TASK_COMMAND)));
    if (command.empty()) return;
    request = {std::move(command), dialog.IsChecked(IDC_NEW_TASK_ELEVATED)};
    dialog.Close(IDOK);
  });
  dialog.RunModal(owner);
  return request;
}

std::wstring ExpandCommandText(const std::wstring& command, const EnvironmentExpansion& expand) {
  std::wstring expanded = expand(command);
  return expanded.empty() ? command : expanded;
}

bool RunNewTask(HWND owner, const NewTaskRequest& request) {
  if (request.command.empty()) return false;
  const CommandText command = SplitCommandText(ExpandCommandText(request.command));
  if (command.file.empty()) return false;

  SHELLEXECUTEINFOW launch{.cbSize = sizeof(launch),
                           .fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI,
                           .hwnd = owner,
                           .lpVerb = request.elevated ? L"runas" : nullptr,
                           .lpFile = command.file.c_str(),
                           .lpParameters = command.parameters.empty() ? nullptr : command.parameters.c_str(),
                           .nShow = SW_SHOWNORMAL};
  if (ShellExecuteExW(&launch)) return true;
  if (GetLastError() != ERROR_CANCELLED) ShowRunFailure(owner, command.file);
  return false;
}

void AddNewTaskCommand(MessageRouter& messages, MenuBar& menus) {
  menus.AddCommand(MenuSlot::kFileRunNewTask, IDM_RUN_NEW_TASK, N_(L"&Run new task…\tCtrl+N"),
                   [owner = messages.Window()] {
                     if (const auto request = CreateNewTaskDialog(owner)) RunNewTask(owner, *request);
                   });
  messages.AddShortcut(FCONTROL, 'N', IDM_RUN_NEW_TASK);
}

}  // namespace zorv::host
