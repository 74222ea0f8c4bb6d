// All that a painter needs to know of where it paints: a window, a capture or a video frame look alike to it.
#pragma once

#include <windows.h>

#include <vector>

#include "host/render/dpi.h"
#include "host/render/theme.h"
#include "host/render/ui_fonts.h"

namespace zorv::host {

class PixelCanvas;

struct PaintContext {
  HDC dc;
  int dpi = USER_DEFAULT_SCREEN_DPI;
  const Theme& theme = CurrentTheme();
  const UiFonts& fonts = CreateUiFonts(dpi);
  // Collects what is still moving. Null where no further frame follows: then things are painted at rest, and the
  // painter leaves the state of its on-screen self, such as hit rectangles and caches, alone.
  std::vector<RECT>* moving = nullptr;
  // Where painters share one canvas, as a plot's grid and lines do: they draw on a part of it, and need not ask GDI for
  // the same pixels again. Set only over painting that makes no GDI call on the context.
  PixelCanvas* canvas = nullptr;

  int Scale(int dips) const { return ScaleForDpi(dips, dpi); }
  float ScaleFactor() const { return static_cast<float>(dpi) / USER_DEFAULT_SCREEN_DPI; }

  bool IsOnScreen() const { return moving != nullptr; }
  // False for what lies outside the area being repainted, which a painter should then skip.
  bool NeedsPaint(const RECT& rect) const { return RectVisible(dc, &rect) != FALSE; }
  // Asks for `rect` to be painted again in the next frame.
  void AddDirtyRect(const RECT& rect) const {
    if (moving) moving->push_back(rect);
  }
};

}  // namespace zorv::host
