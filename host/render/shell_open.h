// Hands a file, a folder or an address to the Windows shell. User-interface thread only.
#pragma once

#include <windows.h>

#include <string>

namespace zorv::host {

// Opening a program runs it: the caller answers for where `target` came from.
bool ShellOpen(HWND owner, const std::wstring& target, const std::wstring& parameters = {});
// Opens the item's folder with the item selected.
bool RevealInExplorer(const std::wstring& path);

}  // namespace zorv::host
