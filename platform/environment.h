// What a process learns from its surroundings: variables, its command line and the well-known folders.
// Each function gives an empty text on failure. Usable from any thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zorv::platform {

std::wstring EnvironmentVariable(const wchar_t* name);
// A switch counts only when its value is exactly "1".
bool IsEnvironmentSwitchOn(const wchar_t* name);
std::wstring ExpandEnvironment(const std::wstring& text);

// All the arguments, the program's name first.
std::vector<std::wstring> SplitCommandLine(const wchar_t* command_line);

std::wstring ProgramPath();
std::wstring ProgramFolder();
std::wstring WindowsFolder();
std::wstring SystemFolder();
std::wstring TemporaryFolder();
std::wstring KnownFolder(const GUID& folder_id, DWORD flags = 0);

bool IsProcessElevated();

}  // namespace zorv::platform
