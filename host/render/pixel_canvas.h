// Direct access to the pixels behind a device context, for what is drawn too often to go through GDI. Coordinates are
// the context's own, and its clip is honoured. User-interface thread only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/render/alpha_mask.h"
#include "host/render/gdi.h"

namespace zorv::host {

constexpr std::uint32_t OpaquePixel(COLORREF color) {
  return 0xFF000000 | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// `weight` is from 0 to 256. Alpha is blended like the colours, which keeps premultiplied pixels right.
constexpr std::uint32_t BlendPixel(std::uint32_t under, std::uint32_t over, std::uint32_t weight) {
  constexpr std::uint32_t kEven = 0x00FF00FF, kHalf = 0x00800080;
  const std::uint32_t even = (under & kEven) * (256 - weight) + (over & kEven) * weight + kHalf;
  const std::uint32_t odd = (under >> 8 & kEven) * (256 - weight) + (over >> 8 & kEven) * weight + kHalf;
  return (even >> 8 & kEven) | (odd & ~kEven);
}

// A DibSurface is written in place. Any other context gets a transparent layer, laid over it when the canvas ends.
// Make no GDI call on the context in the meantime.
class PixelCanvas {
 public:
  PixelCanvas(HDC dc, const RECT& clip);
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;
  ~PixelCanvas();

  // Around all that can be drawn on; empty when nothing can.
  const RECT& Bounds() const { return bounds_; }

  // Calls `paint(y, left, pixels)` for every stretch of a row of `rect` that can be drawn on.
  template <typename Paint>
  void ForEachRow(const RECT& rect, Paint paint) {
    for (const RECT& area : areas_) {
      const int left = std::max(area.left, rect.left), width = std::min(area.right, rect.right) - left;
      if (width <= 0) continue;
      for (int y = std::max(area.top, rect.top); y < std::min(area.bottom, rect.bottom); ++y) {
        paint(y, left, std::span(pixels_ + (y + origin_.y) * stride_ + left + origin_.x, width));
      }
    }
  }

  void Fill(const RECT& rect, COLORREF color);
  void BlendMask(const AlphaMask& mask, POINT top_left, COLORREF color, float opacity = 1);

 private:
  bool AttachToBitmap();
  void AttachToLayer();

  HDC dc_;
  RECT bounds_{};
  std::vector<RECT> areas_;  // they do not overlap
  std::uint32_t* pixels_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  POINT origin_{};  // the pixel at which the context's (0, 0) lies
  DibSurface layer_;
};

}  // namespace zorv::host
