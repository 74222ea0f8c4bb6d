// Diagnostic logs that an environment variable switches on by naming a file. Usable from any thread, and silent
// about every failure. Includes no Windows header.
#pragma once

#include <string>
#include <string_view>

namespace zorv::platform {

// The file that the variable names; empty, which switches the log off, when it is unset or absurdly long.
std::wstring DiagnosticLogPath(const wchar_t* variable);

// Appends the text and "\r\n" in one write, so that the lines of two threads never mix. The file is not held open.
void AppendLogLine(const std::wstring& path, std::string_view text);

inline void AppendDiagnosticLogLine(const wchar_t* variable, std::string_view text) {
  AppendLogLine(DiagnosticLogPath(variable), text);
}

}  // namespace zorv::platform
