/*
 * Paints the lamp pixel by pixel, keeping nothing between calls. DrawDiskLamp dims the colours of
 * a dark lamp and turns each pixel's middle into parts of the diameter; PaintPixel then lays
 * shadow, body, glow, shine and outline over the pixel in that order.
 */
#include "host/render/disk_lamp.h"

#include <algorithm>
#include <cmath>

#include "host/render/disk_shapes.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"
#include "host/render/theme.h"

namespace zorv::host {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
constexpr float kMargin = 1.5f;
constexpr double kDimming = 0.7;

// In parts of the lamp's diameter, from its corner.
struct Ellipse {
  float left, top, width, height;
  MaskPoint focus;
};

constexpr Ellipse kBody = {0, 0, 1, 1, {0.42f, 0.38f}};
constexpr Ellipse kGlow = {0.12f, 0.12f, 0.62f, 0.62f, {0.42f, 0.38f}};
constexpr Ellipse kShine = {0.16f, 0.10f, 0.38f, 0.28f, {0.35f, 0.24f}};

// 0 at the focus, 1 on the edge, and more beyond it.
float GradientAt(const Ellipse& shape, MaskPoint point) {
  const auto unit = [&](MaskPoint p) {
    // Stretches the ellipse's box to -1 to 1 on both axes, so that the ellipse becomes the unit
    // circle FocalGradientAt expects.
    return MaskPoint{2 * (p.x - shape.left) / shape.width - 1, 2 * (p.y - shape.top) / shape.height - 1};
  };
  return FocalGradientAt(unit(point).x, unit(point).y, unit(shape.focus).x, unit(shape.focus).y);
}

float Share(float value) { return std::clamp(value, 0.0f, 1.0f); }

void Cover(std::uint32_t& pixel, COLORREF color, float alpha) {
  // Turns an alpha of 0 to 255 into a weight of 0 to 256, so that 255 covers fully.
  pixel = BlendPixel(pixel, OpaquePixel(color), static_cast<std::uint32_t>(alpha * 256 / 255));
}

void PaintPixel(std::uint32_t& pixel, MaskPoint point, float diameter, const DiskLampColors& colors, bool lit) {
  const float outside = (std::hypot(point.x - 0.5f, point.y - 0.5f) - 0.5f) * diameter;  // in pixels
  const float glow = GradientAt(kGlow, point);
  // Fades over about one pixel around the glow's edge, where `glow` is 1 and the share is one
  // half.
  const float in_glow = Share(0.5f + (1 - glow) * kGlow.width * diameter / 2);
  Cover(pixel, kBlack, 0x5A * Share(1 - outside));
  Cover(pixel, BlendColor(colors.highlight, colors.rim, GradientAt(kBody, point)), 0xFF * Share(0.5f - outside));
  Cover(pixel, colors.glow, 0x8C * Share(glow) * in_glow);
  Cover(pixel, kWhite, (lit ? 0xD2 : 0x28) * Share(1 - GradientAt(kShine, point)));
  // Strongest on the edge itself, and gone one pixel to either side.
  Cover(pixel, kBlack, (lit ? 0x73 : 0x8C) * Share(1 - std::abs(outside)));
}

}  // namespace

void DrawDiskLamp(HDC dc, const RECT& square, const DiskLampColors& colors, bool lit) {
  const float diameter = std::min(Width(square), Height(square)) - 2 * kMargin;
  if (diameter <= 0) return;
  const auto dimmed = [lit](COLORREF color) { return BlendColor(color, kBlack, lit ? 0 : kDimming); };
  const DiskLampColors shown{dimmed(colors.highlight), dimmed(colors.glow), dimmed(colors.rim)};
  // For a square of 19 pixels the diameter is 16: pixel 9 has its middle at (9.5 - 1.5) / 16 =
  // 0.5, the lamp's centre.
  const auto part = [diameter](int offset) { return (offset + 0.5f - kMargin) / diameter; };
  PixelCanvas(dc, square).ForEachRow(square, [&](int y, int x, std::span<std::uint32_t> row) {
    for (std::uint32_t& pixel : row)
      PaintPixel(pixel, {part(x++ - square.left), part(y - square.top)}, diameter, shown, lit);
  });
}

}  // namespace zorv::host
