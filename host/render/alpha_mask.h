// A small picture of coverage, into which shapes are rasterised with smooth edges from their distance functions.
// Make one once, keep it, and draw it in any colour. Coordinates are pixels, and (0.5, 0.5) is the centre of the first.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace zorv::host {

struct MaskPoint {
  float x = 0;
  float y = 0;
};

struct MaskBox {
  float left = 0, top = 0, right = 0, bottom = 0;

  MaskBox Grown(float by) const { return {left - by, top - by, right + by, bottom + by}; }
};

float DistanceToSegment(MaskPoint point, MaskPoint from, MaskPoint to);
float DistanceToRoundedBox(MaskPoint point, const MaskBox& box, float radius);  // negative inside

class AlphaMask {
 public:
  AlphaMask() = default;
  AlphaMask(int width, int height)
      : width_(std::max(width, 0)), height_(std::max(height, 0)), coverage_(std::size_t{1} * width_ * height_) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Two masks with the same stamp have the same pixels.
  std::uint64_t Stamp() const;
  std::span<std::uint8_t> Row(int y) {
    stamp_ = 0;
    return std::span(coverage_).subspan(std::size_t{1} * y * width_, width_);
  }
  std::span<const std::uint8_t> Row(int y) const {
    return std::span(coverage_).subspan(std::size_t{1} * y * width_, width_);
  }

  // Adds the shape, lying within `bounds`, in which `distance` is negative. Where shapes overlap the denser one
  // counts, so the joints of a line are no darker than the rest.
  template <typename Distance>
  void AddShape(const MaskBox& bounds, Distance distance) {
    const RECT area = PixelsTouching(bounds);
    for (int y = area.top; y < area.bottom; ++y) {
      const std::span row = Row(y);
      for (int x = area.left; x < area.right; ++x) {
        const float covered = std::clamp(0.5f - distance(MaskPoint{x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
        row[x] = std::max(row[x], static_cast<std::uint8_t>(covered * 255 + 0.5f));
      }
    }
  }

  // Sets every pixel to `density`, from 0 to 1, at its centre.
  template <typename Density>
  void Shade(Density density) {
    for (int y = 0; y < height_; ++y) {
      const std::span row = Row(y);
      for (int x = 0; x < width_; ++x) {
        row[x] = static_cast<std::uint8_t>(std::clamp(density(MaskPoint{x + 0.5f, y + 0.5f}), 0.0f, 1.0f) * 255 + 0.5f);
      }
    }
  }

  // Strokes have round ends. Angles are degrees, clockwise from three o'clock, and a sweep is positive.
  void StrokeLine(MaskPoint from, MaskPoint to, float width);
  void StrokeArc(MaskPoint center, float radius, float start, float sweep, float width);
  void StrokeRoundedBox(const MaskBox& box, float radius, float width);
  void FillRoundedBox(const MaskBox& box, float radius);
  void FillCircle(MaskPoint center, float radius) { StrokeLine(center, center, 2 * radius); }

 private:
  RECT PixelsTouching(const MaskBox& bounds) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> coverage_;
  mutable std::uint64_t stamp_ = 0;  // given out when it is first asked for
};

// User-interface thread only.
void DrawMask(HDC dc, const AlphaMask& mask, POINT top_left, COLORREF color, BYTE opacity = 255);
void DrawMaskPart(HDC dc, const AlphaMask& mask, const RECT& part, POINT top_left, COLORREF color, BYTE opacity = 255);

}  // namespace zorv::host
