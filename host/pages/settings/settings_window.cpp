/*
 * Runs one settings form in a window that is created by the first Show and afterwards only hidden
 * and shown again. Create makes the window before the form, because the form's own windows are
 * made as its children. Show places the hidden window and then restyles it, so that the form is
 * fitted to the final client area before it appears. The callbacks set up in the constructor pass
 * over a hidden window, and the visible state also tells them that the form exists.
 */
#include "host/pages/settings/settings_window.h"

#include <algorithm>

#include "host/render/controls.h"
#include "host/render/rect.h"
#include "host/shell/main_window_placement.h"

namespace zorv::host {

SettingsWindow::SettingsWindow(MessageRouter& messages, PageHost& pages, const SettingsServices& services,
                               const SettingsWindowKind& kind)
    : messages_(messages), services_(services), kind_(kind) {
  // The three callbacks capture this object, so it must stay alive at the same address for as long
  // as they can be called.
  services.settings.OnChange([this](const AppSettings&, const AppSettings&) {
    if (IsOpen()) form_->SyncSettingsControls();
  });
  pages.OnRestyle([this] {
    if (IsOpen()) Restyle();
  });
  messages.AddInputFilter([this](const MSG& message) {
    return message.message == WM_MOUSEWHEEL && IsOpen() && form_->FilterWheel(message);
  });
}

void SettingsWindow::Show() {
  if (!window_) Create();
  // A failed creation leaves the handle null, so the next Show tries again.
  if (!window_) return;
  if (!IsOpen()) {
    CenterNearMainWindow();
    Restyle();
    ShowWindow(window_, SW_SHOW);
  }
  SetForegroundWindow(window_);
  SetFocus(GetDlgItem(form_->Window(), kind_.focusId));
}

void SettingsWindow::Close() {
  if (!IsOpen()) return;
  // The main window comes forward first, since hiding the active window lets Windows activate
  // another program's window instead.
  SetForegroundWindow(messages_.Window());
  ShowWindow(window_, SW_HIDE);
}

void SettingsWindow::Create() {
  const DWORD sizing = kind_.minimumSize ? WS_THICKFRAME : 0;
  window_ = CreateWindowTranslated({.className = kind_.className,
                                    .title = kind_.title,
                                    .style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | sizing,
                                    .exStyle = WS_EX_CONTROLPARENT,
                                    .parent = messages_.Window()},
                                   [this](const Message& message) { return SettingsPanelWindowProc(message); });
  if (!window_) return;
  messages_.AddModelessWindow(window_);
  form_.emplace(
      services_, kind_.sections,
      [this](WindowOptions options, MessageHandler handler) {
        options.parent = window_;
        options.style |= WS_VISIBLE;
        return CreateWindowTranslated(options, std::move(handler));
      },
      kind_.size.cy != 0);
}

void SettingsWindow::Restyle() {
  SetWindowTextTranslated(window_, kind_.title);
  ApplyMainFrameColors(window_, GetActiveWindow() == window_);
  PlaceWindow(form_->Window(), ClientRect(window_));
  form_->Restyle();
}

void SettingsWindow::CenterNearMainWindow() {
  const MonitorGeometry monitor = MonitorOf(messages_.Window());
  SIZE client = kind_.size;
  // With no height given, the form is laid out for the monitor and its height turned into DIPs.
  // The extra one makes up for a lost fraction: 301 pixels at 144 DPI are 200.67 DIPs, and 200
  // would give back only 300 pixels.
  if (client.cy == 0) {
    const int height = LayoutSettingsPage(kind_.sections, ScaleForDpi(client.cx, monitor.dpi), monitor.dpi).height;
    client.cy = DipsFromPixels(height, monitor.dpi) + 1;
  }
  const SIZE frame = SettingsPanelFrameSize(client, monitor.dpi);
  const RECT& work = monitor.workArea;
  PlaceWindow(window_, CenteredIn(work, std::min<int>(frame.cx, Width(work)), std::min<int>(frame.cy, Height(work))));
}

SIZE SettingsWindow::SettingsPanelFrameSize(SIZE client_dips, int dpi) const {
  RECT frame = {0, 0, ScaleForDpi(client_dips.cx, dpi), ScaleForDpi(client_dips.cy, dpi)};
  // Adds the caption and borders for that DPI. The style is read from the window, which must
  // therefore exist.
  AdjustWindowRectExForDpi(&frame, GetWindowLongW(window_, GWL_STYLE), FALSE, 0, dpi);
  return {Width(frame), Height(frame)};
}

MessageResult SettingsWindow::SettingsPanelWindowProc(const Message& message) {
  // Messages sent while the window is being created arrive before there is a form, and take their
  // default handling.
  if (!form_) return std::nullopt;
  switch (message.id) {
    case WM_SIZE:
      PlaceWindow(form_->Window(), ClientRect(window_));
      return 0;
    case WM_GETMINMAXINFO:
      if (kind_.minimumSize) {
        const SIZE frame = SettingsPanelFrameSize(*kind_.minimumSize, WindowDpi(window_));
        // The minimum is kept for the client area, but Windows wants that of the whole window.
        message.Data<MINMAXINFO>().ptMinTrackSize = {frame.cx, frame.cy};
      }
      return 0;
    case WM_DPICHANGED:
      if (!IsOpen()) return 0;  // it is being placed for its new monitor already
      PlaceWindow(window_, message.Data<RECT>());
      Restyle();
      return 0;
    case WM_NCACTIVATE:
      ApplyMainFrameColors(window_, message.wParam);
      // The default handling must still run, as it draws the frame's new state.
      return std::nullopt;
    case WM_COMMAND:
      if (LOWORD(message.wParam) == IDCANCEL) Close();
      return 0;
    case WM_CLOSE:
      // Handled here because the default would destroy the window, which is to be shown again.
      Close();
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace zorv::host
