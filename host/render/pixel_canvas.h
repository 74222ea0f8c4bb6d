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
#include "host/render/gpu_recording.h"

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

// The parts of `rect` that the clip of a context without an origin of its own leaves.
std::vector<RECT> VisibleParts(HDC dc, const RECT& rect);
// Whether each of them lies within one of `within`, as when only those are being repainted.
bool VisibleOnlyWithin(HDC dc, const RECT& rect, std::span<const RECT> within);

// A DibSurface is written in place. Any other context gets a transparent layer, laid over it when the canvas ends.
// Make no GDI call on the context in the meantime. Over a shape that the graphics device will draw, fills and masks are
// recorded for it instead.
class PixelCanvas {
 public:
  PixelCanvas(HDC dc, const RECT& clip);
  // The part of `surface` within `clip`, found without asking GDI again: for painters that share one canvas, such as
  // a plot's grid and lines. It lives within `surface`'s lifetime.
  PixelCanvas(const PixelCanvas& surface, const RECT& clip);
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;
  ~PixelCanvas();

  // Around all that can be drawn on; empty when nothing can.
  const RECT& Bounds() const { return bounds_; }

  // Leaves all that follows to the graphics device, if one composes this frame; else null.
  GpuRecording* OfferToGpu();
  // Only after that succeeded.
  void Record(const GpuQuad& quad, const RECT& box) { recording_->Add(quad, box, areas_); }
  // How far, from 0 to 1, the masks that follow outshine white on an HDR display.
  void SetLight(float light) { light_ = ShareToByte(light); }

  // Calls `paint(y, left, pixels)` for every stretch of a row of `rect` that can be drawn on.
  template <typename Paint>
  void ForEachRow(const RECT& rect, Paint paint) {
    if (recording_) recording_->Spoil();
    for (const RECT& area : areas_) {
      const int left = std::max(area.left, rect.left), width = std::min(area.right, rect.right) - left;
      if (width <= 0) continue;
      for (int y = std::max(area.top, rect.top); y < std::min(area.bottom, rect.bottom); ++y) {
        paint(y, left, std::span(pixels_ + (y + origin_.y) * stride_ + left + origin_.x, width));
      }
    }
  }

  void Fill(const RECT& rect, COLORREF color);
  // Columns one pixel wide from `top` to `bottom`, as many calls of Fill in this order would paint them, but row by
  // row: a column is a pixel in every row, and that many fills cost more than the pixels. The rects of `under`, which
  // do not overlap, are filled first in the same pass, so that a row is still in the cache when its columns are drawn.
  struct Column {
    int x;
    COLORREF color;
  };
  struct Underlay {
    std::span<const RECT> rects;
    COLORREF color;
  };
  void FillColumns(int top, int bottom, std::span<const Column> columns, const Underlay& under = {});
  void BlendMask(const AlphaMask& mask, POINT top_left, COLORREF color, float opacity = 1);
  // Only `part` of the mask, with its top left corner at `top_left`.
  void BlendMaskPart(const AlphaMask& mask, const RECT& part, POINT top_left, COLORREF color, float opacity = 1);

 private:
  bool AttachToBitmap();
  void AttachToLayer();
  // `box` is where the mask, whose corner lies at `mask_origin`, is drawn.
  void RecordMask(const AlphaMask& mask, POINT mask_origin, const RECT& box, COLORREF color, float opacity);

  HDC dc_;
  RECT bounds_{};
  std::vector<RECT> areas_;  // they do not overlap
  std::uint32_t* pixels_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  POINT origin_{};  // the pixel at which the context's (0, 0) lies
  DibSurface layer_;
  GpuRecording* recording_ = nullptr;
  std::uint8_t light_ = 0;
};

}  // namespace zorv::host
