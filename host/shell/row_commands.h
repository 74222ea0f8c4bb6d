// The commands that the context menus of several pages share. One that has nothing to work on does nothing, and none
// reports a failure. User-interface thread only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/model/inventory_rows.h"
#include "core/model/process_snapshot.h"

namespace zorv::host {

// The file that OpenFileLocation and ShowFileProperties act on; empty when it is not known.
std::wstring TargetFilePath(const core::ProcessSnapshot& process);
std::wstring TargetFilePath(const core::StartupItemSnapshot& item);

void OpenFileLocation(const std::wstring& path);
void ShowFileProperties(HWND owner, const std::wstring& path);

std::wstring MakeSearchUrl(std::wstring_view text);
// An empty text searches for "Windows".
void SearchOnline(HWND owner, std::wstring_view text);

void CopyRowText(HWND owner, std::wstring_view text);

// Empty when the system folder is not known.
std::wstring SystemDirectoryPath(std::wstring_view file_name);

}  // namespace zorv::host
