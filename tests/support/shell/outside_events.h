// What happens to the main window that is not of its own doing: loops of others that take the thread over, and the
// cloak of another virtual desktop.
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

// A window that goes to another virtual desktop stays visible but is cloaked, and is told of it by no message of its
// own. Here hiding it by its style, which sends none either, stands in for the cloak, and the system's event tells of
// the change as it would; the window's thread then handles it wherever it waits for messages.
inline void SetCloaked(HWND window, bool cloaked) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  SetWindowLongPtrW(window, GWL_STYLE, cloaked ? style & ~WS_VISIBLE : style | WS_VISIBLE);
  NotifyWinEvent(cloaked ? EVENT_OBJECT_CLOAKED : EVENT_OBJECT_UNCLOAKED, window, OBJID_WINDOW, CHILDID_SELF);
  for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
}

}  // namespace zorv::tests
