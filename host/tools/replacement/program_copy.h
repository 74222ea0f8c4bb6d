// Which copies of the program may stand in for taskmgr.exe. Windows would start that copy for every user, elevated
// ones too, so it must lie where only an administrator can replace it. Usable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorv::host {

struct ProgramCopy {
  std::wstring path;                     // empty when it cannot be read
  std::optional<std::wstring> debugger;  // the command that starts it, if it may stand in
};

ProgramCopy ThisProgramCopy();

// The executable's final path, if that lies inside Program Files.
std::optional<std::wstring> ReplacementCommandLine(const std::wstring& executable);
// Nothing for a path without a drive's root, or with "." or ".." in it.
std::optional<std::wstring> NormalizeDrivePath(std::wstring_view text);

inline std::wstring QuoteText(const std::wstring& text) { return L'"' + text + L'"'; }

}  // namespace zorv::host
