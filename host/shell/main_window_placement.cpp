#include "host/shell/main_window_placement.h"

#include <shellscalingapi.h>

#include <algorithm>
#include <numeric>

#include "host/render/dpi.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

MonitorGeometry GeometryOf(HMONITOR monitor) {
  MONITORINFO info = {.cbSize = sizeof(info)};
  GetMonitorInfoW(monitor, &info);
  UINT dpi = 0, vertical_dpi = 0;
  GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi, &vertical_dpi);
  return {info.rcMonitor, info.rcWork, dpi != 0 ? static_cast<int>(dpi) : WindowDpi(nullptr)};
}

}  // namespace

MonitorGeometry MonitorOf(HWND window) { return GeometryOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)); }

WINDOWPLACEMENT PlacementOf(HWND window) {
  WINDOWPLACEMENT placement = {.length = sizeof(placement)};
  GetWindowPlacement(window, &placement);
  return placement;
}

SavedWindowPlacement DescribePlacement(const WINDOWPLACEMENT& placement) {
  return DescribePlacement(placement,
                           GeometryOf(MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONEAREST)));
}

SavedWindowPlacement DescribePlacement(const WINDOWPLACEMENT& placement, const MonitorGeometry& monitor) {
  // Windows reports this rectangle in workspace coordinates, which leave out a taskbar at the top or the left.
  const RECT& work = monitor.workArea;
  const RECT on_screen =
      Offset(placement.rcNormalPosition, work.left - monitor.bounds.left, work.top - monitor.bounds.top);
  return {.monitor = {monitor.bounds.left, monitor.bounds.top, monitor.bounds.right, monitor.bounds.bottom},
          .left = DipsFromPixels(on_screen.left - work.left, monitor.dpi),
          .top = DipsFromPixels(on_screen.top - work.top, monitor.dpi),
          .width = DipsFromPixels(Width(on_screen), monitor.dpi),
          .height = DipsFromPixels(Height(on_screen), monitor.dpi),
          .maximized = placement.showCmd == SW_SHOWMAXIMIZED};
}

RECT ResolvePlacement(const SavedWindowPlacement& saved, const MonitorGeometry& monitor) {
  const RECT& work = monitor.workArea;
  const auto length = [&](int dips, int least, int room) {
    return std::min(std::max(ScaleForDpi(dips, monitor.dpi), least), std::max(room, 1));
  };
  const auto offset = [&](int dips, int room) { return std::max(0, std::min(ScaleForDpi(dips, monitor.dpi), room)); };
  const int width = length(saved.width, kMinPlacementWidth, Width(work));
  const int height = length(saved.height, kMinPlacementHeight, Height(work));
  return RectAt(work.left + offset(saved.left, Width(work) - width),
                work.top + offset(saved.top, Height(work) - height), width, height);
}

void RestoreMainWindowPlacement(HWND window, const SavedWindowPlacement& saved) {
  const POINT center = {std::midpoint(saved.monitor.left, saved.monitor.right),
                        std::midpoint(saved.monitor.top, saved.monitor.bottom)};
  PlaceWindow(window, ResolvePlacement(saved, GeometryOf(MonitorFromPoint(center, MONITOR_DEFAULTTONEAREST))));
}

SIZE WindowSizeForClient(HWND window, SIZE client_dips, int work_area_percent) {
  const int dpi = WindowDpi(window);
  RECT frame = {0, 0, ScaleForDpi(client_dips.cx, dpi), ScaleForDpi(client_dips.cy, dpi)};
  AdjustWindowRectExForDpi(&frame, GetWindowLongW(window, GWL_STYLE), GetMenu(window) != nullptr, 0, dpi);
  const RECT work = MonitorOf(window).workArea;
  return {std::min(Width(frame), Width(work) * work_area_percent / 100),
          std::min(Height(frame), Height(work) * work_area_percent / 100)};
}

void PlaceWithClientSize(HWND window, SIZE client_dips, int work_area_percent) {
  const RECT work = MonitorOf(window).workArea;
  const SIZE size = WindowSizeForClient(window, client_dips, work_area_percent);
  PlaceWindow(window, CenteredIn(work, size.cx, size.cy));

  // The menu bar is painted by us, and may not be as high as the system supposed.
  const int missing = ScaleForDpi(client_dips.cy, WindowDpi(window)) - Height(ClientRect(window));
  const int height = std::min<int>(size.cy + missing, Height(work) * work_area_percent / 100);
  if (height != size.cy) PlaceWindow(window, CenteredIn(work, size.cx, height));
}

}  // namespace zorv::host
