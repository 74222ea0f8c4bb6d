// GDI+, with the headers that it needs in the order that it needs them. It is slow: for small shapes that are drawn
// often, see alpha_mask.h.
#pragma once

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

namespace zorv::host {

inline Gdiplus::RectF ToGdiplusRect(const RECT& rect) {
  return {static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right - rect.left),
          static_cast<float>(rect.bottom - rect.top)};
}

// The radius is limited to half the shorter side.
void AddRoundedRectToPath(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& rect, float radius);
inline void AddRoundedRectToPath(Gdiplus::GraphicsPath& path, const RECT& rect, float radius) {
  AddRoundedRectToPath(path, ToGdiplusRect(rect), radius);
}

}  // namespace zorv::host
