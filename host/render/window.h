// Ties a window to the code that answers its messages. User-interface thread only.
#pragma once

#include <windows.h>
#include <windowsx.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// windowsx.h has a macro of this name. It is included here so that it cannot define it later.
#undef SubclassWindow

namespace zorv::host {

struct Message {
  HWND window;
  UINT id;
  WPARAM wParam;
  LPARAM lParam;

  POINT Point() const { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }
  template <typename T>
  T& Data() const {
    return *reinterpret_cast<T*>(lParam);
  }
};

// Nothing leaves the message to the window's default procedure.
using MessageResult = std::optional<LRESULT>;
using MessageHandler = std::function<MessageResult(const Message&)>;

struct WindowOptions {
  const wchar_t* className;  // a system class, or ours, which is registered on first use
  std::wstring_view title;   // English
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  RECT bounds{};
  HWND parent = nullptr;
  int id = 0;
  UINT classStyle = 0;
};

// Null on failure. The handler sees every message that follows the window's creation, lives as long as the window,
// and may destroy it. An exception that leaves it goes no further.
HWND CreateWindowTranslated(const WindowOptions& options, MessageHandler handler = {});
void SubclassWindow(HWND window, MessageHandler handler);
// Inside a handler: lets the window do what it would have done, for a handler that has more to do afterwards.
LRESULT CallDefault(const Message& message);

// For the messages that set a window's text or add a string to a list: translates the text first.
LRESULT SendTextMessage(HWND window, UINT message, WPARAM wparam, std::wstring_view english);
void SetWindowTextRaw(HWND window, std::wstring_view text);  // does nothing when the text is the same
bool HasWindowClass(HWND window, const wchar_t* name);
inline DWORD WindowStyle(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

std::wstring WindowText(HWND window);
void SetWindowTextTranslated(HWND window, std::wstring_view english);  // does nothing when the text is the same
bool IsWindowShowing(HWND window);                                     // visible, not minimised, not cloaked
bool FocusIsEditControl();

}  // namespace zorv::host
