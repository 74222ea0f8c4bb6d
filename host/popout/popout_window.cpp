#include "host/popout/popout_window.h"

#include <dwmapi.h>

#include <algorithm>
#include <cmath>

#include "core/model/clock.h"
#include "host/popout/popout_placement.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/shell/main_window.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

// Windows 10 refuses both.
constexpr DWORD kDwmCornerPreference = 33;
constexpr DWORD kDwmBorderColor = 34;
constexpr DWORD kDwmRoundCorners = 2;

constexpr UINT kStayPut = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

RECT ScreenRectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

std::optional<RECT> WorkAreaNear(const RECT& rect) {
  MONITORINFO monitor{.cbSize = sizeof(monitor)};
  if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor)) return std::nullopt;
  return IsEmpty(monitor.rcWork) ? std::nullopt : std::optional(monitor.rcWork);
}

RECT InitialBounds(const SkinStyle& skin, int dpi, const std::optional<RECT>& saved) {
  if (const std::optional<RECT> work_area = saved ? WorkAreaNear(*saved) : std::nullopt) {
    const SIZE size = PopoutSize(skin, dpi, saved);
    return FitIntoWorkArea(RectAt(saved->left, saved->top, size.cx, size.cy), *work_area);
  }
  RECT primary{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &primary, 0);
  return DefaultPopoutBounds(PopoutSize(skin, dpi, std::nullopt), dpi, primary);
}

HWND StackingFor(PopoutMode mode) {
  if (mode == PopoutMode::kDesktop) return HWND_BOTTOM;
  return mode == PopoutMode::kTopMost ? HWND_TOPMOST : HWND_NOTOPMOST;
}

}  // namespace

PopoutWindow::PopoutWindow(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots,
                           const LiveHistory& history, PageHost& pages, Animator& animator, SkinLibrary& skins,
                           PopoutMenu& menu, PopoutLinks links)
    : settings_(settings),
      history_(history),
      pages_(pages),
      animator_(animator),
      skins_(skins),
      menu_(menu),
      links_(links),
      view_(settings, snapshots, history, links.icons) {
  settings.OnChange([this](const AppSettings& before, const AppSettings& now) { ApplySettings(before, now); });
  snapshots.OnSnapshot(SnapshotFeed::Stage::kShow, [this] { Refresh(); });
  messages.OnMessage(WM_APP_PROCESS_ICONS_READY, [this](const Message&) { Refresh(); });
  pages.OnRestyle([this] { ApplyLook(); });
  skins.OnReload([this] {
    RememberPopoutBounds();
    PlacePopoutForSkin();
  });
  messages.OnShutdown([this] { Close(); });
}

void PopoutWindow::UpdatePopoutWindow() {
  if (Mode() == PopoutMode::kOff) return Close();
  if (!window_) Create();
  if (!window_) return;
  SetWindowPos(Window(), StackingFor(Mode()), 0, 0, 0, 0, kStayPut | SWP_SHOWWINDOW);
  Refresh();
}

void PopoutWindow::ApplySettings(const AppSettings& before, const AppSettings& now) {
  if (before.PopoutSkinId() != now.PopoutSkinId()) {
    RememberPopoutBounds();
    PlacePopoutForSkin();
  }
  if (before.Read(ui::kPopoutMode) != now.Read(ui::kPopoutMode)) UpdatePopoutWindow();
  ApplyPopoutAlpha();
  Refresh();
}

void PopoutWindow::Create() {
  placed_skin_id_ = settings_->PopoutSkinId();
  hovered_ = false;
  window_.Reset(
      CreateWindowTranslated({.className = kPopoutClass,
                              .title = N_(L"ZORV Popout"),
                              .style = WS_POPUP | WS_THICKFRAME,
                              .exStyle = WS_EX_TOOLWINDOW | WS_EX_LAYERED,
                              .bounds = InitialBounds(skins_.CurrentSkin(), WindowDpi(pages_.Window()), SavedBounds())},
                             [this](const Message& message) { return HandleMessage(message); }));
  if (!window_) return;

  // It was given its frame before the handler could say that it has none.
  SetWindowPos(Window(), nullptr, 0, 0, 0, 0, kStayPut | SWP_NOZORDER | SWP_FRAMECHANGED);
  DwmSetWindowAttribute(Window(), kDwmCornerPreference, &kDwmRoundCorners, sizeof(kDwmRoundCorners));
  ApplyLook();
  ApplyPopoutAlpha();
}

void PopoutWindow::Close() {
  RememberPopoutBounds();
  window_.Reset();
  view_.ForgetSkin();
  back_buffer_.Release();
}

void PopoutWindow::PlacePopoutForSkin() {
  if (!window_) return;
  placed_skin_id_ = settings_->PopoutSkinId();
  const RECT current = ScreenRectOf(Window());
  const SIZE size = PopoutSize(skins_.CurrentSkin(), WindowDpi(Window()), SavedBounds());
  const RECT wanted = RectAt(current.left, current.top, size.cx, size.cy);
  ApplyLook();
  PlaceWindow(Window(), FitIntoWorkArea(wanted, WorkAreaNear(current).value_or(wanted)));
  RememberPopoutBounds();
}

void PopoutWindow::RememberPopoutBounds() {
  const RECT rect = ScreenRectOf(Window());
  if (IsEmpty(rect) || SavedBounds().value_or(RECT{}) == rect) return;
  settings_.Change([](AppSettings& settings, const std::string& skin_id,
                      const SavedRect& bounds) { settings.SetPopoutBounds(skin_id, bounds); },
                   placed_skin_id_, SavedRect{rect.left, rect.top, rect.right, rect.bottom});
}

std::optional<RECT> PopoutWindow::SavedBounds() const {
  const std::optional<SavedRect> saved = settings_->PopoutBounds(placed_skin_id_);
  return saved ? std::optional(RECT{saved->left, saved->top, saved->right, saved->bottom}) : std::nullopt;
}

// After a change of skin, theme or language.
void PopoutWindow::ApplyLook() {
  if (!window_) return;
  view_.ForgetSkin();
  const COLORREF border = skins_.CurrentSkin().windowStroke.color;
  DwmSetWindowAttribute(Window(), kDwmBorderColor, &border, sizeof(border));
  ApplyPopoutRegion();
  Refresh();
}

void PopoutWindow::ApplyPopoutRegion() {
  const RECT client = ClientRect(Window());
  platform::OwnedRegion region = view_.Pictures().CreateSkinWindowRegion(
      skins_.CurrentSkin(), {Width(client), Height(client)}, WindowDpi(Window()));
  if (SetWindowRgn(Window(), region.Get(), TRUE)) std::ignore = region.Detach();  // the window owns it now
}

void PopoutWindow::ApplyPopoutAlpha() {
  if (!window_) return;
  const double opacity =
      hovered_ && settings_->popoutOpaqueOnHover ? 1 : std::clamp(settings_->popoutOpacity, 0.0, 1.0);
  SetLayeredWindowAttributes(Window(), 0, static_cast<BYTE>(std::lround(opacity * 255)), LWA_ALPHA);
}

void PopoutWindow::Refresh() {
  view_.ForgetReadings();
  if (window_ && IsWindowShowing(Window())) InvalidateRect(Window(), nullptr, FALSE);
}

MessageResult PopoutWindow::HandleMessage(const Message& message) {
  switch (message.id) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
      return 0;
    case WM_NCACTIVATE:
      return DefWindowProcW(message.window, message.id, message.wParam, -1);  // without painting a frame
    case WM_SIZE:
      ApplyPopoutRegion();
      Refresh();
      break;
    case WM_GETMINMAXINFO:
      LimitSize(message.Data<MINMAXINFO>());
      return 0;
    case WM_WINDOWPOSCHANGING:
      if (Mode() == PopoutMode::kDesktop) {
        message.Data<WINDOWPOS>().hwndInsertAfter = HWND_BOTTOM;
        message.Data<WINDOWPOS>().flags &= ~SWP_NOZORDER;
      }
      return 0;  // by default our own resizing would be held to the limits that are meant for the user's
    case WM_NCHITTEST: {
      POINT point = message.Point();
      if (!ScreenToClient(Window(), &point)) return HTCAPTION;
      return PopoutHitArea(Layout(), IsResizable(skins_.CurrentSkin()), point);
    }
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
      TrackHover(message);
      break;
    case WM_NCLBUTTONDBLCLK:
      RestoreMainWindow(pages_.Window());
      return 0;
    case WM_LBUTTONDOWN:
      PopoutInput(message.Point());
      return 0;
    case WM_EXITSIZEMOVE:
      RememberPopoutBounds();
      return 0;
    case WM_CLOSE:
      menu_.SetPopoutMode(PopoutMode::kOff);
      return 0;
  }
  return std::nullopt;
}

const PopoutLayout& PopoutWindow::Layout() {
  return view_.Arrange(skins_.CurrentSkin(), ClientRect(Window()), WindowDpi(Window()));
}

void PopoutWindow::Paint() {
  const std::int64_t started = core::SteadyNowNs();
  const platform::OwnedRegion dirty(CreateRectRgn(0, 0, 0, 0));
  GetUpdateRgn(Window(), dirty.Get(), FALSE);
  const ScopedPaint paint(Window());
  const PopoutLayout& layout = Layout();
  const HDC buffer = back_buffer_.Ensure(Width(layout.client), Height(layout.client));
  if (!buffer) return;

  moving_.clear();
  {
    const ScopedDcState state(buffer);
    SelectClipRgn(buffer, dirty.Get());
    view_.PaintPopout({.dc = buffer, .dpi = layout.dpi, .moving = &moving_});
  }
  const RECT& area = paint.Area();
  BitBlt(paint.Dc(), area.left, area.top, Width(area), Height(area), buffer, area.left, area.top, SRCCOPY);
  animator_.RequestFrame(Window(), moving_);
  animator_.NotePaint(started);
}

void PopoutWindow::LimitSize(MINMAXINFO& limits) {
  if (IsResizable(skins_.CurrentSkin())) {
    const SIZE smallest = SmallestPopoutSize(WindowDpi(Window()));
    limits.ptMinTrackSize = {smallest.cx, smallest.cy};
  } else {
    const RECT whole = WholeRect(Window());
    limits.ptMinTrackSize = limits.ptMaxTrackSize = {whole.right, whole.bottom};
  }
}

// The header counts as frame, so crossing from it to the body is reported as leaving. That must not fade the window.
void PopoutWindow::TrackHover(const Message& message) {
  POINT cursor{};
  const bool over = message.id == WM_MOUSEMOVE || message.id == WM_NCMOUSEMOVE ||
                    (GetCursorPos(&cursor) && WindowFromPoint(cursor) == Window());
  if (std::exchange(hovered_, over) != over) ApplyPopoutAlpha();
  if (!over) return;
  const bool in_frame = message.id == WM_NCMOUSEMOVE || message.id == WM_MOUSELEAVE;
  TRACKMOUSEEVENT leave{sizeof(leave), in_frame ? DWORD{TME_LEAVE | TME_NONCLIENT} : TME_LEAVE, Window()};
  TrackMouseEvent(&leave);
}

void PopoutWindow::PopoutInput(POINT point) {
  const PopoutLayout& layout = Layout();
  if (Contains(layout.closeButton, point)) return menu_.SetPopoutMode(PopoutMode::kOff);
  if (Contains(layout.menuButton, point)) {
    const RECT window = ScreenRectOf(Window());
    return menu_.ShowPopoutMenu(Window(), Offset(layout.menuButton, window.left, window.top));
  }

  const AttributionRows& processes = view_.Processes();
  const PopoutTarget target = PopoutTargetAt(layout, static_cast<int>(processes.size()), point);
  if (target.device) return OpenPerformanceDeviceOfKind(*target.device);
  if (target.processRow) {
    const core::ProcessKey process = processes[*target.processRow].key;
    RestoreMainWindow(pages_.Window());
    links_.processes.RevealProcessRow(process);
  } else if (target.processesPage) {
    RestoreMainWindow(pages_.Window());
    pages_.SelectPage(PageIndex::kProcesses);
  }
}

// The first in the user's own order of the Performance page.
void PopoutWindow::OpenPerformanceDeviceOfKind(core::DeviceKind kind) {
  const core::DeviceSnapshot* const first = history_.Devices().FirstOfKind(kind);
  if (!first) return;
  const core::SeriesKey device = first->series;
  RestoreMainWindow(pages_.Window());
  links_.devices.OpenDevice(device);
}

}  // namespace zorv::host
