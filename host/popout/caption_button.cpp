#include "host/popout/caption_button.h"

#include <dwmapi.h>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/glyphs.h"
#include "host/render/rect.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

constexpr wchar_t kOverlayClass[] = L"ZORV.TaskManager.CaptionOverlay";
constexpr int kCaptionButtons = 3;
constexpr int kGlyphSize = 12;

RECT CaptionButtonsByMetrics(HWND window) {
  const int dpi = WindowDpi(window);
  const auto metric = [dpi](int index) { return GetSystemMetricsForDpi(index, dpi); };
  const int frame = metric(SM_CXFRAME) + metric(SM_CXPADDEDBORDER), width = kCaptionButtons * metric(SM_CXSIZE);
  return RectAt(Width(WholeRect(window)) - frame - width, frame, width, metric(SM_CYSIZE));
}

}  // namespace

RECT CaptionPopoutButtonRect(HWND window) {
  if (IsEmpty(WholeRect(window))) return {};
  RECT buttons{};
  if (FAILED(DwmGetWindowAttribute(window, DWMWA_CAPTION_BUTTON_BOUNDS, &buttons, sizeof(buttons))) ||
      IsEmpty(buttons)) {
    buttons = CaptionButtonsByMetrics(window);
  }
  // The buttons begin on the line of the window's border, which ours would cover.
  return {buttons.left - Width(buttons) / kCaptionButtons, buttons.top + 1, buttons.left, buttons.bottom};
}

CaptionPopoutButton::CaptionPopoutButton(MessageRouter& messages, PageHost& pages, PopoutMenu& menu)
    : main_window_(messages.Window()), menu_(menu) {
  messages.OnMessage(WM_WINDOWPOSCHANGED, [this](const Message&) { PlaceCaptionOverlay(); });
  messages.Intercept(WM_NCLBUTTONDOWN, [this](const Message& message) -> MessageResult {
    if (message.wParam != HTHELP) return std::nullopt;
    menu_.ShowPopoutMenu(main_window_, ScreenRect());
    return 0;
  });
  pages.OnRestyle([this] {
    if (overlay_) InvalidateRect(overlay_, nullptr, FALSE);
  });
}

RECT CaptionPopoutButton::ScreenRect() const {
  RECT frame{};
  GetWindowRect(main_window_, &frame);
  return Offset(CaptionPopoutButtonRect(main_window_), frame.left, frame.top);
}

void CaptionPopoutButton::PlaceCaptionOverlay() {
  const bool has_caption = (WindowStyle(main_window_) & WS_CAPTION) == WS_CAPTION;
  if (!has_caption || !IsWindowVisible(main_window_) || IsIconic(main_window_)) {
    if (overlay_) ShowWindow(overlay_, SW_HIDE);
    return;
  }
  const RECT rect = ScreenRect();
  if (!overlay_) {
    overlay_ = CreateWindowTranslated({.className = kOverlayClass,
                                       .title = N_(L"&PopOut"),
                                       .style = WS_POPUP,
                                       .exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                       .bounds = rect,
                                       .parent = main_window_,
                                       .classStyle = CS_HREDRAW | CS_VREDRAW},
                                      [this](const Message& message) { return HandleMessage(message); });
  }
  SetWindowPos(overlay_, nullptr, rect.left, rect.top, Width(rect), Height(rect),
               SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

MessageResult CaptionPopoutButton::HandleMessage(const Message& message) {
  switch (message.id) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
      SetHovered(message.id == WM_MOUSEMOVE);
      return 0;
    case WM_LBUTTONDOWN:
      // A dialog disables the main window, but not what that owns.
      if (IsWindowEnabled(main_window_)) menu_.ShowPopoutMenu(main_window_, ScreenRect());
      return 0;
    case WM_DESTROY:
      overlay_ = nullptr;
      return 0;
    default:
      return std::nullopt;
  }
}

void CaptionPopoutButton::SetHovered(bool hovered) {
  if (std::exchange(hovered_, hovered) == hovered) return;
  TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, overlay_};
  if (hovered) TrackMouseEvent(&leave);
  InvalidateRect(overlay_, nullptr, FALSE);
}

void CaptionPopoutButton::Paint() const {
  const ScopedPaint paint(overlay_);
  const RECT bounds = ClientRect(overlay_);
  const BufferedDc buffer(paint.Dc(), bounds);
  const Theme& theme = CurrentTheme();
  const int size = ScaleForDpi(kGlyphSize, WindowDpi(overlay_));
  FillSolid(buffer.Get(), bounds, hovered_ ? theme.HoverColor() : theme.PanelBackgroundColor());
  DrawGlyph(buffer.Get(), Glyph::kPopout, CenteredIn(bounds, size, size), theme.TextColor());
}

}  // namespace zorv::host
