// Run new task: asks for a command and hands it to the Windows shell. User-interface thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/shell/menu_bar.h"
#include "platform/environment.h"

namespace zorv::host {

enum NewTaskControlId {
  IDC_NEW_TASK_COMMAND = 3001,
  IDC_NEW_TASK_BROWSE = 3002,
  IDC_NEW_TASK_ELEVATED = 3003,
  IDC_NEW_TASK_PROMPT = 3004,
  IDC_NEW_TASK_LABEL = 3005,
};

struct NewTaskRequest {
  std::wstring command;
  bool elevated = false;
};

struct CommandText {
  std::wstring file;
  std::wstring parameters;
};

// A text that names an existing file or folder is not split, whatever spaces it holds.
CommandText SplitCommandText(std::wstring_view text);

using EnvironmentExpansion = std::function<std::wstring(const std::wstring& text)>;

// With the environment's variables in place, or as typed when they cannot be expanded.
std::wstring ExpandCommandText(const std::wstring& command,
                               const EnvironmentExpansion& expand = platform::ExpandEnvironment);

// Modal. Nothing when the user cancels.
std::optional<NewTaskRequest> CreateNewTaskDialog(HWND owner);
// Tells the user when it fails.
bool RunNewTask(HWND owner, const NewTaskRequest& request);

// The menu item, its key and the toolbar's button.
void AddNewTaskCommand(MessageRouter& messages, MenuBar& menus);

}  // namespace zorv::host
