/*
 * Draws the balls and blocks through a PixelCanvas and the callout with GDI. DrawBall and
 * DrawSelectionRing each have two routes to the same shape: when the canvas takes the offer they
 * record one quad for the GPU and return, and otherwise they blend the pixels themselves through
 * ForEachPixelWithin. Both routes use the same radii and bounds, so a change to one has to be made
 * in the other.
 */
#include "host/render/disk_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "host/render/gdi.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
constexpr float kSmallestRadius = 0.4f;
constexpr float kHighlightOffset = -0.35f;  // of the radius, in both directions
constexpr double kHighlightWhite = 0.35, kShadeBlack = 0.3, kOutlineBlack = 0.55;
constexpr float kOutlineShare = 0.06f;
constexpr float kRingGap = 3, kRingWidth = 2, kRingOpacity = 230.0f / 255;

// BlendPixel's weights run from 0 to 256. The clamp lets callers pass distances that fall outside
// 0 to 1.
std::uint32_t Weight(float share) { return static_cast<std::uint32_t>(std::clamp(share, 0.0f, 1.0f) * 256); }

RECT BoxAround(const DiskBallCircle& circle, float reach) {
  // Rounds outwards to take in pixels covered only in part: a centre at 10.2 with a reach of 3
  // gives 7 to 14.
  return {static_cast<LONG>(std::floor(circle.x - reach)), static_cast<LONG>(std::floor(circle.y - reach)),
          static_cast<LONG>(std::ceil(circle.x + reach)), static_cast<LONG>(std::ceil(circle.y + reach))};
}

// Calls `paint(pixel, x, y)`, with the offset from the centre, for each pixel within `reach` of it.
template <typename Paint>
void ForEachPixelWithin(PixelCanvas& canvas, const DiskBallCircle& circle, float reach, Paint paint) {
  canvas.ForEachRow(BoxAround(circle, reach), [&](int row, int left, std::span<std::uint32_t> pixels) {
    // Measured from pixel middles; `center` is the circle's centre as an index into this row, so
    // `i - center` is the offset in x.
    const float y = row + 0.5f - circle.y, center = circle.x - left - 0.5f;
    // The box can hold rows whose middle lies beyond the reach; the maximum keeps the root from a
    // negative number there.
    const float half_chord = std::sqrt(std::max(reach * reach - y * y, 0.0f));
    const int end = std::min(static_cast<int>(center + half_chord + 1), static_cast<int>(pixels.size()));
    // The start is rounded down and may lie up to a pixel outside the reach, so `paint` must
    // itself give such a pixel no weight.
    for (int i = std::max(static_cast<int>(center - half_chord), 0); i < end; ++i) paint(pixels[i], i - center, y);
  });
}

void DrawBall(PixelCanvas& canvas, const DiskBallCircle& ball) {
  const std::array colors = {BlendColor(ball.color, kWhite, kHighlightWhite),
                             BlendColor(ball.color, kBlack, kShadeBlack),
                             BlendColor(ball.color, kBlack, kOutlineBlack)};
  // The outline is 6% of the radius but at least one pixel: a radius of 50 gives 3 pixels, with
  // `inner` at 48 and `outer` at 52.
  const float half_outline = std::max(kOutlineShare * ball.radius, 1.0f) / 2;
  const float outer = ball.radius + half_outline + 0.5f, inner = std::max(ball.radius - half_outline - 0.5f, 0.0f);
  if (canvas.OfferToGpu()) {
    return canvas.Record({.place = {ball.x, ball.y, kHighlightOffset, kHighlightOffset},
                          .size = {ball.radius, half_outline},
                          .colors = colors,
                          .kind = QuadKind::kBall},
                         BoxAround(ball, outer));
  }

  const std::uint32_t highlight = OpaquePixel(colors[0]), shade = OpaquePixel(colors[1]),
                      outline = OpaquePixel(colors[2]);
  const float per_pixel = 1 / ball.radius;
  ForEachPixelWithin(canvas, ball, outer, [=](std::uint32_t& pixel, float x, float y) {
    const float gradient = FocalGradientAt(x * per_pixel, y * per_pixel, kHighlightOffset, kHighlightOffset);
    const std::uint32_t body = BlendPixel(highlight, shade, Weight(gradient));
    // Most of a large ball is settled here without a square root.
    if (x * x + y * y <= inner * inner) {
      pixel = body;
    } else {
      const float distance = std::sqrt(x * x + y * y);
      // The body turns into the outline over the first pixel past `inner`, and the whole fades
      // into what lies beneath over the last pixel before `outer`. For a radius of 50, a distance
      // of 48.5 is half outline, and one of 51.5 half covers the pixel.
      pixel = BlendPixel(pixel, BlendPixel(body, outline, Weight(distance - inner)), Weight(outer - distance));
    }
  });
}

void DrawSelectionRing(PixelCanvas& canvas, const DiskBallCircle& ball, COLORREF color) {
  const float radius = ball.radius + kRingGap, half_width = kRingWidth / 2 + 0.5f;
  if (canvas.OfferToGpu()) {
    // A line whose two ends are both the ball's centre, with the ring's radius as the second size.
    return canvas.Record({.place = {ball.x, ball.y, ball.x, ball.y},
                          .size = {kRingWidth / 2, radius},
                          .colors = {color},
                          .kind = QuadKind::kLine,
                          .opacity = ShareToByte(kRingOpacity)},
                         BoxAround(ball, radius + half_width));
  }
  ForEachPixelWithin(canvas, ball, radius + half_width, [=](std::uint32_t& pixel, float x, float y) {
    // For a ball of radius 10 the ring is centred on 13: full there, half at 14 and gone at 14.5.
    const float covered = std::min(half_width - std::abs(std::sqrt(x * x + y * y) - radius), 1.0f);
    if (covered > 0) pixel = BlendPixel(pixel, OpaquePixel(color), Weight(covered * kRingOpacity));
  });
}

}  // namespace

float FocalGradientAt(float x, float y, float focus_x, float focus_y) {
  const float dx = x - focus_x, dy = y - focus_y;
  // Solves for t where focus + d / t lies on the unit circle, d being the way from the focus to
  // the point. The focus must lie strictly inside, or `room` is not positive. With the focus at
  // (0.5, 0), the point (0.75, 0) gives (0.125 + 0.25) / 0.75 = 0.5, halfway to the edge.
  const float along = focus_x * dx + focus_y * dy, room = 1 - focus_x * focus_x - focus_y * focus_y;
  return (along + std::sqrt(along * along + room * (dx * dx + dy * dy))) * (1 / room);
}

void DrawDiskBalls(const PaintContext& context, const RECT& view, COLORREF background,
                   std::span<const DiskBallCircle> circles) {
  PixelCanvas canvas(context.dc, view);
  canvas.OfferToGpu();
  canvas.Fill(view, background);
  for (const DiskBallCircle& circle : circles) {
    // This also keeps a radius of zero away from the division in DrawBall.
    if (circle.radius > kSmallestRadius) DrawBall(canvas, circle);
  }
  // A pass of its own, so that no later ball covers a ring. A selected ball too small to be drawn
  // still gets one.
  for (const DiskBallCircle& circle : circles) {
    if (circle.selected) DrawSelectionRing(canvas, circle, context.theme.ApplyDisplayMode(kWhite));
  }
}

void DrawDiskBlocks(const PaintContext& context, const RECT& view, COLORREF background,
                    std::span<const DiskBlockCell> cells) {
  PixelCanvas canvas(context.dc, view);
  canvas.OfferToGpu();
  canvas.Fill(view, background);
  for (const DiskBlockCell& cell : cells) canvas.Fill(cell.rect, cell.color);
}

void DrawDiskCallout(const PaintContext& context, const CanvasTextBlock& callout) {
  constexpr int kCornerRadius = 4, kSideMargin = 10, kTopMargin = 5, kLabelHeight = 18, kLineHeight = 14;
  FillRounded(context.dc, callout.rect, context.Scale(kCornerRadius), callout.fill);
  FrameRounded(context.dc, callout.rect, context.Scale(kCornerRadius), callout.border);

  // TakeTop cuts each line off `rest`, so the size moves up when there is no detail.
  RECT rest = Inset(callout.rect, context.Scale(kSideMargin), context.Scale(kTopMargin));
  DrawTextClippedRaw(context.dc, callout.label, TakeTop(rest, context.Scale(kLabelHeight)),
                     {context.fonts.body, callout.primaryText});
  // A path that is too long is shortened in its middle, which keeps the file name in view.
  const TextStyle small{context.fonts.small, callout.secondaryText, kLineLeft | DT_PATH_ELLIPSIS};
  if (!callout.detail.empty()) {
    DrawTextClippedRaw(context.dc, callout.detail, TakeTop(rest, context.Scale(kLineHeight)), small);
  }
  DrawTextClippedRaw(context.dc, callout.sizeText, rest, small);
}

}  // namespace zorv::host
