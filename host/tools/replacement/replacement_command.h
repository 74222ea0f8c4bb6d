// The command lines of the replacement: the one-job mode that changes the entry, and the start by Windows in place of
// taskmgr.exe. `arguments` are those after the program's name. Usable from any thread.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace zorv::host {

inline constexpr wchar_t kEnableReplacementOption[] = L"--task-manager-replacement=enable";
inline constexpr wchar_t kDisableReplacementOption[] = L"--task-manager-replacement=disable";
inline constexpr wchar_t kUninstallReplacementOption[] = L"--task-manager-replacement=uninstall";

enum ReplacementExitCode {
  kReplacementDone = 0,
  kReplacementForeign = 2,
  kReplacementOutsideProgramFiles = 3,
  kReplacementFailed = 4,
};

// Does the job and gives the exit code; nothing when none was asked for.
std::optional<int> HandleReplacementCommandLine(std::span<const std::wstring> arguments);

bool IsLaunchedAsTaskManager(std::span<const std::wstring> arguments);
bool IsTaskManagerDisabledByPolicy();

}  // namespace zorv::host
