#include "host/render/window.h"

#include <commctrl.h>
#include <dwmapi.h>

#include <memory>

#include "host/render/translation.h"
#include "resources/resource_ids.h"

namespace zorv::host {
namespace {

using SharedHandler = std::shared_ptr<const MessageHandler>;

MessageResult CallGuarded(const MessageHandler& handler, const Message& message) {
  try {
    return handler(message);
  } catch (...) {
    // Unwinding through Windows' own frames is undefined; the message takes its usual course instead.
    return std::nullopt;
  }
}

// `data` is the window's own share of the handler, which it gives up with its last message.
LRESULT CALLBACK SubclassProc(HWND window, UINT id, WPARAM wparam, LPARAM lparam, UINT_PTR subclass_id,
                              DWORD_PTR data) {
  auto* share = reinterpret_cast<SharedHandler*>(data);
  const SharedHandler handler = *share;
  const MessageResult result = CallGuarded(*handler, {window, id, wparam, lparam});
  if (id == WM_NCDESTROY) {
    const std::unique_ptr<SharedHandler> released(share);
    RemoveWindowSubclass(window, SubclassProc, subclass_id);
  } else if (result) {
    return *result;
  }
  return DefSubclassProc(window, id, wparam, lparam);
}

void EnsureWindowClass(HINSTANCE instance, const WindowOptions& options) {
  [[maybe_unused]] static const bool common_controls = [] {
    const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    return InitCommonControlsEx(&classes);
  }();

  WNDCLASSEXW known{.cbSize = sizeof(known)};
  if (GetClassInfoExW(instance, options.className, &known) || GetClassInfoExW(nullptr, options.className, &known))
    return;
  const WNDCLASSEXW ours{
      .cbSize = sizeof(ours),
      .style = options.classStyle,
      .lpfnWndProc = DefWindowProcW,
      .hInstance = instance,
      .hIcon = options.style & WS_CHILD ? nullptr : LoadIconW(instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON)),
      .hCursor = LoadCursorW(nullptr, IDC_ARROW),
      .lpszClassName = options.className};
  RegisterClassExW(&ours);
}

}  // namespace

HWND CreateWindowTranslated(const WindowOptions& options, MessageHandler handler) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  EnsureWindowClass(instance, options);
  const RECT& bounds = options.bounds;
  const HWND window =
      CreateWindowExW(options.exStyle, options.className, TranslateText(options.title).c_str(), options.style,
                      bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, options.parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(options.id)), instance, nullptr);
  SubclassWindow(window, std::move(handler));
  return window;
}

void SubclassWindow(HWND window, MessageHandler handler) {
  if (!window || !handler) return;
  auto share = std::make_unique<SharedHandler>(std::make_shared<const MessageHandler>(std::move(handler)));
  const auto data = reinterpret_cast<DWORD_PTR>(share.get());
  if (SetWindowSubclass(window, SubclassProc, data, data)) std::ignore = share.release();
}

LRESULT CallDefault(const Message& message) {
  return DefSubclassProc(message.window, message.id, message.wParam, message.lParam);
}

LRESULT SendTextMessage(HWND window, UINT message, WPARAM wparam, std::wstring_view english) {
  return SendMessageW(window, message, wparam, reinterpret_cast<LPARAM>(TranslateText(english).c_str()));
}

void SetWindowTextRaw(HWND window, std::wstring_view text) {
  if (WindowText(window) != text) SetWindowTextW(window, std::wstring(text).c_str());
}

bool HasWindowClass(HWND window, const wchar_t* name) {
  wchar_t actual[64];
  return GetClassNameW(window, actual, std::size(actual)) > 0 &&
         CompareStringOrdinal(actual, -1, name, -1, TRUE) == CSTR_EQUAL;
}

std::wstring WindowText(HWND window) {
  std::wstring text(GetWindowTextLengthW(window), L'\0');
  if (!text.empty()) text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1));
  return text;
}

void SetWindowTextTranslated(HWND window, std::wstring_view english) {
  SetWindowTextRaw(window, TranslateText(english));
}

bool IsWindowShowing(HWND window) {
  if (!IsWindowVisible(window) || IsIconic(window)) return false;
  DWORD cloaked = 0;
  return FAILED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))) || cloaked == 0;
}

bool FocusIsEditControl() { return HasWindowClass(GetFocus(), WC_EDITW); }

}  // namespace zorv::host
