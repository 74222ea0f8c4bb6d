// Lengths are written in DIPs, and scaled for the window in which they are used.
#pragma once

#include <windows.h>

namespace zorv::host {

inline int ScaleForDpi(int dips, int dpi) { return MulDiv(dips, dpi, USER_DEFAULT_SCREEN_DPI); }
inline int DipsFromPixels(int pixels, int dpi) { return MulDiv(pixels, USER_DEFAULT_SCREEN_DPI, dpi); }

inline int WindowDpi(HWND window) {
  const UINT dpi = window ? GetDpiForWindow(window) : GetDpiForSystem();
  return dpi != 0 ? static_cast<int>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace zorv::host
