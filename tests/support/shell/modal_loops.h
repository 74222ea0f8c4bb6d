// Loops of others that take the thread over: what the shell must keep going in.
#pragma once

#include <windows.h>

#include <string_view>

namespace zorv::tests {

// A modal dialog without controls, until Cancel.
inline void RunEmptyDialog(HWND owner) {
  struct alignas(DWORD) {
    DLGTEMPLATE header{WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 100, 40};
    WORD menu = 0, window_class = 0, title = 0;
  } empty;
  const DLGPROC cancels = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
    return FALSE;
  };
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &empty.header, owner, cancels, 0);
}

// Cancels every dialog and message box of a thread, from any thread.
inline void CancelDialogsOf(DWORD thread) {
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM) {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (std::wstring_view(name) == L"#32770") PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
      },
      0);
}

}  // namespace zorv::tests
