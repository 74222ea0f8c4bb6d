// Where the main window stands: from run to run, across monitors and scales.
#pragma once

#include <windows.h>

#include "host/settings/window_placement.h"

namespace zorv::host {

struct MonitorGeometry {
  RECT bounds{};
  RECT workArea{};
  int dpi = USER_DEFAULT_SCREEN_DPI;
};

MonitorGeometry MonitorOf(HWND window);
WINDOWPLACEMENT PlacementOf(HWND window);

SavedWindowPlacement DescribePlacement(const WINDOWPLACEMENT& placement);
SavedWindowPlacement DescribePlacement(const WINDOWPLACEMENT& placement, const MonitorGeometry& monitor);
// In screen coordinates, and wholly inside the work area.
RECT ResolvePlacement(const SavedWindowPlacement& saved, const MonitorGeometry& monitor);
void RestoreMainWindowPlacement(HWND window, const SavedWindowPlacement& saved);

// For a client area given in DIPs, within a share of the monitor's work area.
SIZE WindowSizeForClient(HWND window, SIZE client_dips, int work_area_percent);
void PlaceWithClientSize(HWND window, SIZE client_dips, int work_area_percent);

}  // namespace zorv::host
