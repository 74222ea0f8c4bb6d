// A child window's standard scroll bars in the theme's colours. User-interface thread only.
#pragma once

#include <windows.h>

namespace zorv::host {

// Windows draws a scroll bar whenever it likes and cannot be told not to. So each gets a cover: a sibling window that
// lies over it, paints it our way, and lets the mouse through. Scrolling itself remains the system's.
void ThemeScrollBars(HWND window);

}  // namespace zorv::host
