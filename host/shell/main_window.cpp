#include "host/shell/main_window.h"

#include <algorithm>
#include <system_error>

#include "host/render/controls.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/settings/ui_keys.h"
#include "host/shell/control_ids.h"
#include "host/shell/main_window_placement.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

constexpr SIZE kDefaultClient = {1356, 822};
constexpr int kDefaultWorkAreaPercent = 92;
constexpr SIZE kSmallestClient = {720, 520};
constexpr int kStatusStripHeight = 28;
constexpr int kSplitterWidth = 4;
constexpr int kNarrowestSidebar = 54;
constexpr int kNarrowestPage = 480;

}  // namespace

HWND CreateMainWindow() {
  const HWND window = CreateWindowTranslated({.className = kMainWindowClass,
                                              .title = kProductName,
                                              .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                              .exStyle = WS_EX_CONTROLPARENT});
  if (!window) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWindowEx");
  return window;
}

void RestoreMainWindow(HWND window) {
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(GetLastActivePopup(window));
}

MainWindow::MainWindow(MessageRouter& messages, SettingsStore& settings, PageHost& pages, MenuBar& menus,
                       StatusStrip& strip)
    : window_(messages.Window()),
      settings_(settings),
      pages_(pages),
      menus_(menus),
      strip_(strip),
      sidebar_(messages, pages),
      toolbar_(messages, pages) {
  ApplyAppearance();
  settings.OnChange([this](const AppSettings& before, const AppSettings& now) { ApplySettings(before, now); });
  messages.OnShutdown([this] { SaveMainWindowPlacement(); });
  SubscribeToMessages(messages);
}

void MainWindow::Show(PageIndex page, int show_command, std::optional<SIZE> client_size) {
  keeps_placement_ = !client_size;
  menus_.BuildMainMenu();  // it counts in the window's size
  if (client_size) {
    PlaceWithClientSize(window_, *client_size, 100);
  } else if (const std::optional<SavedWindowPlacement> saved = settings_->MainWindowPlacement()) {
    RestoreMainWindowPlacement(window_, *saved);
    if (saved->maximized && show_command != SW_SHOWMINNOACTIVE) show_command = SW_SHOWMAXIMIZED;
  } else {
    PlaceWithClientSize(window_, kDefaultClient, kDefaultWorkAreaPercent);
  }
  shown_ = true;
  ApplyAlwaysOnTop();
  RescaleUi();
  pages_.SelectPage(page);
  ShowWindow(window_, show_command);
  RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void MainWindow::ToggleFullScreen() {
  const std::optional<WINDOWPLACEMENT> windowed = std::exchange(windowed_placement_, std::nullopt);
  if (!windowed) windowed_placement_ = PlacementOf(window_);
  SetWindowLongW(window_, GWL_STYLE, GetWindowLongW(window_, GWL_STYLE) ^ WS_OVERLAPPEDWINDOW);
  menus_.SetVisible(!IsFullScreen());
  if (windowed)
    SetWindowPlacement(window_, &*windowed);
  else
    PlaceWindow(window_, MonitorOf(window_).bounds);
  SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void MainWindow::SubscribeToMessages(MessageRouter& messages) {
  messages.OnMessage(WM_SIZE, [this](const Message& message) {
    if (message.wParam != SIZE_MINIMIZED) LayoutMainWindow();
  });
  messages.OnMessage(WM_GETMINMAXINFO, [this](const Message& message) {
    const SIZE size = WindowSizeForClient(window_, kSmallestClient, 100);
    message.Data<MINMAXINFO>().ptMinTrackSize = {size.cx, size.cy};
  });
  messages.OnMessage(WM_DPICHANGED, [this](const Message& message) {
    if (!shown_) return;  // it is being placed for its new monitor already
    PlaceWindow(window_, message.Data<RECT>());
    RescaleUi();
  });
  messages.OnMessage(WM_SETTINGCHANGE, [this](const Message&) {
    if (ResolveTheme(settings_.Get()) != CurrentTheme()) ApplyAppearance();
  });
  messages.OnMessage(WM_APP_SETTINGS_CHANGED, [this](const Message&) {
    refresh_posted_ = false;
    if (!pages_.IsContextMenuOpen()) pages_.RefreshPage();
  });

  messages.OnMessage(WM_ACTIVATE, [this](const Message& message) {
    const bool active = LOWORD(message.wParam) != WA_INACTIVE;
    if (!active && IsChild(window_, GetFocus())) last_focus_ = GetFocus();
    ApplyMainFrameColors(window_, active);
  });
  messages.OnMessage(WM_SETFOCUS, [this](const Message&) {
    if (const HWND last = std::exchange(last_focus_, nullptr); IsWindowVisible(last))
      SetFocus(last);
    else
      pages_.FocusContent();
  });

  messages.Intercept(WM_ERASEBKGND, [](const Message&) { return TRUE; });
  messages.Intercept(WM_PAINT, [this](const Message&) {
    const ScopedPaint paint(window_);
    Paint(paint.Dc(), paint.Area());
    return 0;
  });
  messages.OnMessage(WM_PRINTCLIENT, [this](const Message& message) {
    Paint(reinterpret_cast<HDC>(message.wParam), ClientRect(window_));
  });
  for (const UINT id : {WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX}) {
    messages.Intercept(id, [this](const Message& message) { return ControlColors(message); });
  }
  for (const UINT id : {WM_SETCURSOR, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED}) {
    messages.Intercept(id, [this](const Message& message) { return DragSplitter(message); });
  }
}

void MainWindow::ApplySettings(const AppSettings& before, const AppSettings& now) {
  const auto look = [](const AppSettings& settings) {
    return std::tuple(ResolveTheme(settings), settings.applicationLanguage, settings.applicationFont,
                      settings.temperatureUnit);
  };
  const auto frame = [](const AppSettings& settings) {
    return std::tuple(settings.ReadUiFlag(ui::kSidebarVisible), settings.ReadUiFlag(ui::kStatusBarVisible));
  };
  if (look(before) != look(now)) ApplyAppearance();
  if (frame(before) != frame(now)) LayoutMainWindow();
  if (before.alwaysOnTop != now.alwaysOnTop) ApplyAlwaysOnTop();
  // Later, because the change may come from the page itself, in the middle of something.
  if (shown_ && !refresh_posted_) refresh_posted_ = PostMessageW(window_, WM_APP_SETTINGS_CHANGED, 0, 0);
}

void MainWindow::ApplyAppearance() {
  SetCurrentTheme(ResolveTheme(settings_.Get()));
  SetUiLanguage(settings_->applicationLanguage);
  SetApplicationFont(settings_->applicationFont);
  SetTemperatureUnit(settings_->temperatureUnit);
  if (shown_) RescaleUi();
}

void MainWindow::ApplyAlwaysOnTop() {
  SetWindowPos(window_, settings_->alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::RescaleUi() {
  menus_.BuildMainMenu();
  ApplyDarkModeToWindow(window_);
  ApplyMainFrameColors(window_, GetActiveWindow() == window_);
  LayoutMainWindow();
  pages_.Restyle();
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void MainWindow::LayoutMainWindow() {
  if (!shown_ || IsIconic(window_)) return;
  const int dpi = WindowDpi(window_);
  RECT rest = ClientRect(window_);

  const bool has_strip = settings_->ReadUiFlag(ui::kStatusBarVisible);
  if (has_strip) PlaceWindow(strip_.Window(), TakeBottom(rest, ScaleForDpi(kStatusStripHeight, dpi)));
  ShowWindow(strip_.Window(), has_strip ? SW_SHOWNA : SW_HIDE);
  strip_.Layout();

  const int wanted = ScaleForDpi(std::max(kNarrowestSidebar, dragged_width_.value_or(settings_->SidebarWidth())), dpi);
  const int room = Width(rest) - ScaleForDpi(kNarrowestPage, dpi);
  sidebar_rect_ = TakeLeft(rest, settings_->ReadUiFlag(ui::kSidebarVisible) ? std::min(wanted, room) : 0);
  RECT sidebar = sidebar_rect_;
  splitter_ = TakeRight(sidebar, ScaleForDpi(kSplitterWidth, dpi));
  sidebar_.Layout(sidebar, dpi);

  toolbar_.Layout(TakeTop(rest, ScaleForDpi(Toolbar::kHeight, dpi)));
  pages_.SetArea(rest);
  InvalidateRect(window_, nullptr, FALSE);
}

void MainWindow::Paint(HDC dc, const RECT& area) const {
  const BufferedDc buffer(dc, area);
  const PaintContext context{buffer.Get(), WindowDpi(window_)};
  FillSolid(context.dc, area, context.theme.WindowColor());
  RECT sidebar = sidebar_rect_;
  FillSolid(context.dc, TakeRight(sidebar, 1), context.theme.BorderColor());
  FillSolid(context.dc, sidebar, context.theme.PanelBackgroundColor());
  toolbar_.Paint(context);
}

MessageResult MainWindow::ControlColors(const Message& message) const {
  const Theme& theme = CurrentTheme();
  const auto dc = reinterpret_cast<HDC>(message.wParam);
  const bool in_sidebar = GetDlgCtrlID(reinterpret_cast<HWND>(message.lParam)) == IDC_SIDEBAR;
  const COLORREF background = message.id == WM_CTLCOLOREDIT ? theme.FieldColor()
                              : in_sidebar                  ? theme.PanelBackgroundColor()
                                                            : theme.WindowColor();
  SetTextColor(dc, theme.TextColor());
  SetBkColor(dc, background);
  SetDCBrushColor(dc, background);
  return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
}

MessageResult MainWindow::DragSplitter(const Message& message) {
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(window_, &cursor);
  if (!dragged_width_ && !Contains(splitter_, cursor)) return std::nullopt;

  const int dpi = WindowDpi(window_);
  if (message.id == WM_SETCURSOR) {
    SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    return TRUE;
  }
  if (message.id == WM_LBUTTONDOWN) {
    dragged_width_ = settings_->SidebarWidth();
    SetCapture(window_);
  } else if (!dragged_width_) {
    return std::nullopt;
  } else if (message.id == WM_MOUSEMOVE) {
    dragged_width_ = DipsFromPixels(cursor.x, dpi) + kSplitterWidth / 2;
    LayoutMainWindow();
  } else if (message.id == WM_LBUTTONUP) {
    ReleaseCapture();
  } else {
    dragged_width_.reset();
    const int width = DipsFromPixels(Width(sidebar_rect_), dpi);
    settings_.Change([](AppSettings& settings, int dips) { settings.SetSidebarWidth(dips); }, width);
  }
  return 0;
}

void MainWindow::SaveMainWindowPlacement() {
  if (!keeps_placement_) return;
  const SavedWindowPlacement placement = DescribePlacement(windowed_placement_.value_or(PlacementOf(window_)));
  settings_.Change(
      [](AppSettings& settings, const SavedWindowPlacement& placed) { settings.SetMainWindowPlacement(placed); },
      placement);
}

}  // namespace zorv::host
