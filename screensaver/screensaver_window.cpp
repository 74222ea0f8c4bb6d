/*
 * Creates a screensaver window with its renderer and decides which messages end the program. The
 * window procedure finds its object through a pointer stored when the window is created, and then
 * treats previews and full-screen windows differently. Dismissal only posts WM_QUIT; the frame
 * loop sees it and unwinds, which destroys the windows. Window procedure and drawing therefore
 * have to run on the thread that made the window.
 */
#include "screensaver/screensaver_window.h"

#include <cstdlib>
#include <stdexcept>

namespace zorv::host::screensaver {
namespace {

constexpr wchar_t kWindowClass[] = L"ZORV.NativeScreenSaver";
constexpr int kCursorJitter = 3;  // pixels: a desk that is bumped does not wake the screen
// Windows uses the low four bits of a system command itself, so they are cleared before comparing:
// 0xF142 becomes 0xF140, SC_SCREENSAVE.
constexpr WPARAM kSystemCommandMask = 0xFFF0;

// The frame loop ends, and the windows go with their owners: each after its renderer.
LRESULT Dismiss() {
  PostQuitMessage(0);
  return 0;
}

}  // namespace

ScreenSaverWindow::ScreenSaverWindow(const RECT& bounds, HWND preview_parent) : preview_parent_(preview_parent) {
  const WNDCLASSW window_class = {.lpfnWndProc = ScreenSaverWindowProc,
                                  .hInstance = GetModuleHandleW(nullptr),
                                  .hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
                                  .lpszClassName = kWindowClass};
  RegisterClassW(&window_class);  // fails harmlessly from the second monitor on

  // The position that later mouse moves are measured against, taken before the window can receive
  // any.
  GetCursorPos(&first_cursor_);
  window_.Reset(CreateWindowExW(preview_parent ? 0 : WS_EX_TOPMOST, kWindowClass, L"ZORV Screensaver",
                                (preview_parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, bounds.left, bounds.top,
                                bounds.right - bounds.left, bounds.bottom - bounds.top, preview_parent, nullptr,
                                window_class.hInstance, this));
  if (!window_) throw std::runtime_error("Screensaver window creation failed");
  // Comes last because the renderer needs a living window. Being declared after window_, it is
  // also destroyed before it.
  renderer_.emplace(window_.Get());
}

bool ScreenSaverWindow::Draw(const ScreenSaverMetrics& metrics, bool last_window) {
  if (!IsWindow(Handle())) return false;
  if (preview_parent_) {
    RECT pane;
    // The pane can change size while the preview runs, so the child is fitted to it before each
    // frame; the renderer then notices the new size by itself.
    if (!GetClientRect(preview_parent_, &pane)) return false;
    SetWindowPos(Handle(), nullptr, 0, 0, pane.right, pane.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  renderer_->RenderFrame(metrics, last_window);
  return true;
}

LRESULT ScreenSaverWindow::ScreenSaverWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    // Messages that arrive before WM_NCCREATE find a null pointer here and go to the default
    // handling.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  if (message == WM_DESTROY) return Dismiss();
  // Claims that the background is erased; otherwise the default handling would paint the class's
  // black brush over the picture.
  if (message == WM_ERASEBKGND) return TRUE;

  const auto* self = reinterpret_cast<const ScreenSaverWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && self->preview_parent_) {
    // The preview takes neither activation nor clicks away from the settings page.
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    if (message == WM_NCHITTEST) return HTTRANSPARENT;
  } else if (self) {
    if (const std::optional<LRESULT> result = self->HandleFullScreenMessage(message, wparam)) return *result;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// A value is the final answer to the message; nullopt passes it on to DefWindowProcW.
std::optional<LRESULT> ScreenSaverWindow::HandleFullScreenMessage(UINT message, WPARAM wparam) const {
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(nullptr);
      return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_DISPLAYCHANGE:
      return Dismiss();
    case WM_ACTIVATEAPP:
      // A zero wparam means that another application is being activated.
      return wparam ? 0 : Dismiss();
    case WM_MOUSEMOVE:
      // Windows also sends this message when the cursor has not moved, so the position decides and
      // not the message.
      return CursorHasMoved() ? Dismiss() : 0;
    case WM_SYSCOMMAND:
      if (const WPARAM command = wparam & kSystemCommandMask; command == SC_SCREENSAVE || command == SC_MONITORPOWER) {
        // Swallowed, so that neither a screensaver nor the monitor's power saving is started on
        // top of this one.
        return 0;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

bool ScreenSaverWindow::CursorHasMoved() const {
  // Starting from the first position makes a failed GetCursorPos count as no movement.
  POINT cursor = first_cursor_;
  GetCursorPos(&cursor);
  // Each axis is judged alone, and against the starting point: 3 pixels off is still jitter, 4 is
  // a move.
  return std::abs(cursor.x - first_cursor_.x) > kCursorJitter || std::abs(cursor.y - first_cursor_.y) > kCursorJitter;
}

}  // namespace zorv::host::screensaver
