/*
 * Describes lines, arcs and rounded boxes to AddShape as distances, and draws finished masks in
 * one colour. Each shape comes as a bounding box and a function of a point that is negative
 * inside, zero on the edge and positive outside. Strokes are made from the distance to a centre
 * line, less half the width.
 */
#include "host/render/alpha_mask.h"

#include <numbers>

#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

// Projects the point onto the segment, with along running from 0 at one end to 1 at the other.
// Clamping it measures from the end point beyond either end, which gives a stroke round caps; a
// segment of no length becomes a dot.
float DistanceToSegment(MaskPoint point, MaskPoint from, MaskPoint to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float x = point.x - from.x, y = point.y - from.y;
  const float squared_length = dx * dx + dy * dy;
  const float along = squared_length > 0 ? std::clamp((x * dx + y * dy) / squared_length, 0.0f, 1.0f) : 0;
  return Length(x - along * dx, y - along * dy);
}

// For a box from 0 to 10 on both axes with radius 2, the centre (5, 5) gives 0 - 3 - 2 = -5, and
// (12, 5), two to the right of the edge, gives 4 + 0 - 2 = 2.
float DistanceToRoundedBox(MaskPoint point, const MaskBox& box, float radius) {
  const float x = std::max(box.left - point.x, point.x - box.right) + radius;
  const float y = std::max(box.top - point.y, point.y - box.bottom) + radius;
  return Length(std::max(x, 0.0f), std::max(y, 0.0f)) + std::min(std::max(x, y), 0.0f) - radius;
}

void AlphaMask::StrokeLine(MaskPoint from, MaskPoint to, float width) {
  const MaskBox bounds{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)};
  AddShape(bounds.Grown(width / 2), [&](MaskPoint point) { return DistanceToSegment(point, from, to) - width / 2; });
}

// Angles are in degrees from the positive x axis, clockwise on screen as y runs down. The sweep
// must not be negative, or the clamp below would have its limits reversed.
void AlphaMask::StrokeArc(MaskPoint center, float radius, float start, float sweep, float width) {
  const MaskBox bounds{center.x, center.y, center.x, center.y};
  AddShape(bounds.Grown(radius + width / 2), [&](MaskPoint point) {
    const float x = point.x - center.x, y = point.y - center.y;
    const float from_ring = std::abs(Length(x, y) - radius) - width / 2;
    if (from_ring > 1) return from_ring;  // most pixels, which so need no angle
    // Measured from the middle of the arc and wrapped to within 180 either way, so an arc may
    // cross zero: with start 300 and sweep 120, a point at 10 degrees gives -350, which wraps to
    // 10 and lies within the 60 allowed.
    const float from_middle = std::remainder(std::atan2(y, x) / kRadiansPerDegree - start - sweep / 2, 360.0f);
    const float nearest = (start + sweep / 2 + std::clamp(from_middle, -sweep / 2, sweep / 2)) * kRadiansPerDegree;
    return Length(x - radius * std::cos(nearest), y - radius * std::sin(nearest)) - width / 2;
  });
}

void AlphaMask::StrokeRoundedBox(const MaskBox& box, float radius, float width) {
  // The absolute value turns the filled box into an outline centred on its edge.
  AddShape(box.Grown(width / 2),
           [&](MaskPoint point) { return std::abs(DistanceToRoundedBox(point, box, radius)) - width / 2; });
}

void AlphaMask::FillRoundedBox(const MaskBox& box, float radius) {
  AddShape(box, [&](MaskPoint point) { return DistanceToRoundedBox(point, box, radius); });
}

std::uint64_t AlphaMask::Stamp() const {
  static std::uint64_t last_stamp = 0;
  // Zero means not yet numbered; the counter is shared by all masks and starts at 1.
  if (stamp_ == 0) stamp_ = ++last_stamp;
  return stamp_;
}

RECT AlphaMask::PixelsTouching(const MaskBox& bounds) const {
  const auto within = [](float value, int limit) {
    return value > 0 ? static_cast<LONG>(std::min<float>(value, limit)) : 0;
  };
  // Right and bottom are exclusive and the cast rounds down, hence 2 there against 1 on the other
  // sides: a right edge at 10.4 gives 12, so pixel 11 is the last. Values below zero become 0.
  return {within(bounds.left - 1, width_), within(bounds.top - 1, height_), within(bounds.right + 2, width_),
          within(bounds.bottom + 2, height_)};
}

void DrawMask(HDC dc, const AlphaMask& mask, POINT top_left, COLORREF color, BYTE opacity) {
  DrawMaskPart(dc, mask, {0, 0, mask.Width(), mask.Height()}, top_left, color, opacity);
}

void DrawMaskPart(HDC dc, const AlphaMask& mask, const RECT& part, POINT top_left, COLORREF color, BYTE opacity) {
  // The canvas is only as large as the part, so top_left is where the part's corner lands, not the
  // whole mask's.
  PixelCanvas canvas(dc, RectAt(top_left.x, top_left.y, Width(part), Height(part)));
  canvas.BlendMaskPart(mask, part, top_left, color, opacity / 255.0f);
}

}  // namespace zorv::host
