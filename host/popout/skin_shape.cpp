#include "host/popout/skin_shape.h"

#include <algorithm>
#include <numbers>

#include "host/render/gdi.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
constexpr int kStepsPerCorner = 24;
constexpr std::uint8_t kHalfCovered = 128;

RECT IfRoomRemains(const RECT& smaller, const RECT& whole) {
  return Width(smaller) < 2 || Height(smaller) < 2 ? whole : smaller;
}

// Ellipses and capsules are boxes whose corners meet.
std::vector<MaskPoint> RoundedBox(const MaskBox& box, float radius_x, float radius_y) {
  const float left = box.left + radius_x, right = box.right - radius_x;
  const float top = box.top + radius_y, bottom = box.bottom - radius_y;
  std::vector<MaskPoint> outline;
  float start = 0;
  for (const MaskPoint center : {MaskPoint{right, bottom}, {left, bottom}, {left, top}, {right, top}}) {
    for (int step = 0; step <= kStepsPerCorner; ++step) {
      const float angle = (start + 90.0f * step / kStepsPerCorner) * kRadiansPerDegree;
      outline.push_back({center.x + radius_x * std::cos(angle), center.y + radius_y * std::sin(angle)});
    }
    start += 90;
  }
  return outline;
}

// With a corner at the top before it is rotated, and stretched to touch all four sides.
std::vector<SkinPoint> UnitPolygon(int sides, float rotation) {
  std::vector<SkinPoint> corners;
  for (int i = 0; i < sides; ++i) {
    const float angle = (rotation - 90 + 360.0f * i / sides) * kRadiansPerDegree;
    corners.push_back({std::cos(angle), std::sin(angle)});
  }
  for (const auto axis : {&SkinPoint::x, &SkinPoint::y}) {
    const auto [low, high] = std::ranges::minmax(corners, {}, axis);
    for (SkinPoint& corner : corners) corner.*axis = (corner.*axis - low.*axis) / (high.*axis - low.*axis);
  }
  return corners;
}

std::vector<MaskPoint> SpreadOver(const MaskBox& box, std::span<const SkinPoint> points) {
  std::vector<MaskPoint> outline;
  for (const SkinPoint point : points) {
    outline.push_back({std::lerp(box.left, box.right, point.x), std::lerp(box.top, box.bottom, point.y)});
  }
  return outline;
}

}  // namespace

RECT SkinContentRect(const RECT& client, const SkinStyle& skin, int dpi) {
  const int glow = ScaleSkinLength(skin.windowGlow.radius, dpi);
  return IfRoomRemains(Inset(client, glow, glow), client);
}

RECT SkinClientRect(const RECT& client, const SkinStyle& skin, int dpi) {
  const RECT content = SkinContentRect(client, skin, dpi);
  const SkinInsets& frame = skin.frameInset;
  return IfRoomRemains(
      {content.left + ScaleSkinLength(frame.leading, dpi), content.top + ScaleSkinLength(frame.top, dpi),
       content.right - ScaleSkinLength(frame.trailing, dpi), content.bottom - ScaleSkinLength(frame.bottom, dpi)},
      content);
}

std::vector<MaskPoint> BuildSkinShapePath(const RECT& rect, const SkinStyle& skin, int dpi, float inset) {
  const MaskBox box{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
  const float half_width = (box.right - box.left) / 2, half_height = (box.bottom - box.top) / 2;
  const float largest_radius = std::min(half_width, half_height);
  switch (skin.shape) {
    case SkinShapeKind::kCircle: {
      const float x = box.left + half_width, y = box.top + half_height;
      return RoundedBox(MaskBox{x, y, x, y}.Grown(largest_radius), largest_radius, largest_radius);
    }
    case SkinShapeKind::kEllipse:
      return RoundedBox(box, half_width, half_height);
    case SkinShapeKind::kCapsule:
      return RoundedBox(box, largest_radius, largest_radius);
    case SkinShapeKind::kPolygon:
      return SpreadOver(box, UnitPolygon(skin.sides, skin.rotation));
    case SkinShapeKind::kPath:
      if (skin.points.size() >= 3) return SpreadOver(box, skin.points);
      break;
    case SkinShapeKind::kMask:
      return RoundedBox(box, 0, 0);
    case SkinShapeKind::kRectangle:
      break;
  }
  const float radius = std::max(0.0f, std::min(ScaleSkinLength(skin.cornerRadius, dpi) - inset, largest_radius));
  return RoundedBox(box, radius, radius);
}

AlphaMask FillOutline(std::span<const MaskPoint> outline, SIZE size) {
  AlphaMask mask(size.cx, size.cy);
  std::vector<int> crossings;
  for (int row = 0; row < mask.Height(); ++row) {
    const float y = row + 0.5f;
    crossings.clear();
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const MaskPoint from = outline[i], to = outline[(i + 1) % outline.size()];
      if ((from.y <= y) == (to.y <= y)) continue;
      const float x = std::lerp(from.x, to.x, (y - from.y) / (to.y - from.y));
      crossings.push_back(std::clamp<int>(std::lround(x), 0, mask.Width()));
    }
    std::ranges::sort(crossings);
    for (std::size_t i = 1; i < crossings.size(); i += 2) {
      std::ranges::fill(mask.Row(row).subspan(crossings[i - 1], crossings[i] - crossings[i - 1]), 255);
    }
  }
  return mask;
}

AlphaMask StrokeOutline(std::span<const MaskPoint> outline, SIZE size, float width) {
  AlphaMask mask(size.cx, size.cy);
  for (std::size_t i = 0; i < outline.size(); ++i)
    mask.StrokeLine(outline[i], outline[(i + 1) % outline.size()], width);
  return mask;
}

platform::OwnedRegion RegionOfMask(const AlphaMask& mask) {
  std::vector<RECT> runs;
  const auto is_covered = [](std::uint8_t coverage) { return coverage >= kHalfCovered; };
  for (int y = 0; y < mask.Height(); ++y) {
    const std::span row = mask.Row(y);
    for (auto start = std::ranges::find_if(row, is_covered); start != row.end();) {
      const auto end = std::find_if_not(start, row.end(), is_covered);
      runs.push_back(RectAt(static_cast<int>(start - row.begin()), y, static_cast<int>(end - start), 1));
      start = std::find_if(end, row.end(), is_covered);
    }
  }
  return RegionOfRects(runs);
}

}  // namespace zorv::host
