/*
 * Ties GDI+ to an object's lifetime and builds rounded rectangles out of four quarter arcs.
 */
#include "host/render/gdi_plus.h"

#include <algorithm>

#include "host/render/gdi.h"

namespace zorv::host {

GdiplusRuntime::GdiplusRuntime() {
  const Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

GdiplusRuntime::~GdiplusRuntime() {
  if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
}

void AddRoundedRectToPath(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& rect, float radius) {
  // A 10 by 4 box with radius 3 gives min(6, 10, 4) = 4, so its short ends become half circles.
  const float diameter = std::min({2 * radius, rect.Width, rect.Height});
  if (diameter <= 0) {
    path.AddRectangle(rect);
    return;
  }
  const float right = rect.GetRight() - diameter;
  const float bottom = rect.GetBottom() - diameter;
  path.StartFigure();
  // GDI+ joins each arc to the one before with a straight line, which makes the sides.
  path.AddArc(rect.X, rect.Y, diameter, diameter, 180, 90);
  path.AddArc(right, rect.Y, diameter, diameter, 270, 90);
  path.AddArc(right, bottom, diameter, diameter, 0, 90);
  path.AddArc(rect.X, bottom, diameter, diameter, 90, 90);
  path.CloseFigure();
}

}  // namespace zorv::host
