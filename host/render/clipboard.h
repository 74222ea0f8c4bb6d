// Puts text on the clipboard. User-interface thread only.
#pragma once

#include <windows.h>

#include <string_view>

namespace zorv::host {

// A clipboard that cannot be opened keeps its contents.
bool CopyTextToClipboard(HWND owner, std::wstring_view text);

}  // namespace zorv::host
