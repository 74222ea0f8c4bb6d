// The registry entry through which Windows starts this program in place of taskmgr.exe. Beside its "Debugger" the
// program keeps a mark and a copy of what it wrote, and it never touches a "Debugger" that these do not vouch for.
// Usable from any thread.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "host/tools/replacement/program_copy.h"

namespace zorv::host {

struct IfeoKey {
  HKEY root = HKEY_LOCAL_MACHINE;
  const wchar_t* path = LR"(SOFTWARE\Microsoft\Windows NT\CurrentVersion\Image File Execution Options\taskmgr.exe)";
  std::function<LSTATUS(HKEY, const wchar_t*, DWORD, DWORD, const BYTE*, DWORD)> setValue = RegSetValueExW;
};

enum class ReplacementState {
  kOff = 0,
  kEnabled = 1,
  kStale = 2,    // the program's, but incomplete or for another copy
  kForeign = 3,  // someone else's, wholly or in part
  kOutsideProgramFiles = 4,
  kReadError = 5,
};

struct ReplacementStatus {
  ReplacementState state = ReplacementState::kOff;
  DWORD error = ERROR_SUCCESS;
  std::wstring executablePath;
  std::wstring configuredDebugger;  // of a foreign entry
};

ReplacementStatus QueryReplacementState(const ProgramCopy& copy = ThisProgramCopy(), const IfeoKey& where = {});

// Both give ERROR_ALREADY_EXISTS for an entry that is not the program's to change.
// ERROR_BAD_PATHNAME for a copy that may not stand in. A failure leaves the entry as it was.
LSTATUS EnableTaskManagerReplacement(const ProgramCopy& copy, const IfeoKey& where = {});
// To uninstall, the program's own values also go from beside a "Debugger" that someone else has set.
LSTATUS DisableTaskManagerReplacement(const ProgramCopy& copy, bool uninstall, const IfeoKey& where = {});

}  // namespace zorv::host
