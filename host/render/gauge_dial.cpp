/*
 * Draws a round gauge: a face with ticks, numbers, label and unit, then the digits and the needle
 * over it. DialGeometry turns parts of the dial into pixels for all of these steps. DialFaceCache
 * keeps the bare disc and the marked face as two bitmaps and redraws only what a new size or face
 * calls for, so that a moving needle costs one copy of the face plus the digits, needle and hub.
 * Needle, hub, rim and ticks are all made of BlendStroke, which records for the GPU when the
 * canvas takes the offer and blends pixels otherwise.
 */
#include "host/render/gauge_dial.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "host/render/alpha_mask.h"
#include "host/render/glow.h"
#include "host/render/led_text.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

// The radius as a part of the dial's size, and the rest as parts of the radius.
constexpr float kRadius = 0.46f;
constexpr float kMajorTickFrom = 0.76f;
constexpr float kMinorTickFrom = 0.79f;
constexpr float kTickTo = 0.83f;
constexpr float kLabelRise = 0.24f;  // clear of the hub
constexpr float kReadoutDrop = 0.34f;
constexpr float kUnitDrop = 0.52f;
constexpr float kNeedleTail = 0.13f;
constexpr float kNeedleTip = 0.68f;

constexpr int kSmallestNumberedDial = 130;  // pixels; on a smaller one the numbers run into the label
constexpr int kSmallestFaceText = 6;        // pixels of font height
constexpr int kReadoutCells = 6;
constexpr UINT kCentered = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;

int Round(float value) { return static_cast<int>(std::lround(value)); }

MaskPoint PolarPoint(MaskPoint center, float radius, double degrees) {
  const auto radians = static_cast<float>(degrees * std::numbers::pi / 180);
  // As y grows downwards, 0 degrees points right, 90 down and 270 up.
  return {center.x + std::cos(radians) * radius, center.y + std::sin(radians) * radius};
}

// The dial is the largest square centred in the rectangle. Members are initialised in the order of
// declaration, and `square`, `center` and `radius` need the ones before them, so that order must
// stay.
struct DialGeometry {
  explicit DialGeometry(const RECT& rect)
      : size(std::min(Width(rect), Height(rect))), square(CenteredIn(rect, size, size)) {}

  // A part of the size, but no less than some pixels.
  float Part(float part, float at_least) const { return std::max(static_cast<float>(size) * part, at_least); }
  // Rounds down: a part of 0.0525 is 10 on a dial of 200 pixels, while on one of 130 the minimum
  // of 9 takes over.
  int FontHeight(float part, float at_least) const { return static_cast<int>(Part(part, at_least)); }
  MaskPoint At(float part_of_radius, double degrees) const {
    return PolarPoint(center, part_of_radius * radius, degrees);
  }
  // A negative part gives a height above the centre.
  int Below(float part_of_radius) const { return Round(center.y + part_of_radius * radius); }
  RECT RowAt(float part_of_radius) const {
    // A band a quarter of the dial high, centred on that height: 50 pixels on a dial of 200.
    return RectAt(square.left, Below(part_of_radius) - size / 8, size, size / 8 * 2);
  }
  float RimWidth() const { return Part(1.0f / 85, 2); }
  float HubRadius() const { return Part(0.035f, 3); }

  int size;
  RECT square;
  MaskPoint center{static_cast<float>(square.left + square.right) / 2,
                   static_cast<float>(square.top + square.bottom) / 2};
  float radius = kRadius * static_cast<float>(size);
};

// A line with round ends, placed to a fraction of a pixel so that it moves smoothly.
void BlendStroke(PixelCanvas& canvas, MaskPoint from, MaskPoint to, float width, COLORREF color) {
  // Half a pixel beyond the line's edge, which makes that edge one pixel soft. A width of 4 gives
  // 2.5: a pixel 1.5 from the line is covered fully, and one at 2 by half.
  const float reach = width / 2 + 0.5f;
  // One pixel more than the reach on each side, so that rounding cuts nothing off.
  const RECT bounds = {Round(std::min(from.x, to.x) - reach - 1), Round(std::min(from.y, to.y) - reach - 1),
                       Round(std::max(from.x, to.x) + reach + 1), Round(std::max(from.y, to.y) + reach + 1)};
  if (canvas.OfferToGpu()) {
    return canvas.Record(
        {.place = {from.x, from.y, to.x, to.y}, .size = {width / 2}, .colors = {color}, .kind = QuadKind::kLine},
        bounds);
  }
  canvas.ForEachRow(bounds, [&](int y, int left, std::span<std::uint32_t> pixels) {
    // The step is chosen in the body: a pixel that lies 7.4 outside the reach lets the loop skip
    // ahead by 7.
    for (std::size_t x = 0; x < pixels.size();) {
      const MaskPoint point{static_cast<float>(left) + static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float covered = reach - DistanceToSegment(point, from, to);
      if (covered > 0) pixels[x] = BlendPixel(pixels[x], OpaquePixel(color), Round(std::min(covered, 1.0f) * 256));
      // No pixel nearer than the line is can be on it.
      x += static_cast<std::size_t>(std::max(-covered, 1.0f));
    }
  });
}

void BlendRimmedDisc(PixelCanvas& canvas, const DialGeometry& dial, float radius, COLORREF fill, COLORREF rim) {
  // A stroke from a point to itself is a disc. The fill goes over the rim's larger disc and leaves
  // a ring centred on the radius: for a radius of 100 and a rim of 4, the discs are 204 and 196
  // across.
  BlendStroke(canvas, dial.center, dial.center, 2 * radius + dial.RimWidth(), rim);
  BlendStroke(canvas, dial.center, dial.center, 2 * radius - dial.RimWidth(), fill);
}

void DrawTicks(HDC dc, const DialGeometry& dial, std::span<const DialTick> ticks, COLORREF color) {
  PixelCanvas canvas(dc, dial.square);
  for (const DialTick& tick : ticks) {
    BlendStroke(canvas, dial.At(tick.major ? kMajorTickFrom : kMinorTickFrom, tick.degrees),
                dial.At(kTickTo, tick.degrees), dial.Part(tick.major ? 1.0f / 90 : 1.0f / 180, 1), color);
  }
}

// Returns where the numbers went.
std::vector<RECT> DrawTickLabels(HDC dc, const DialGeometry& dial, std::span<const DialTick> ticks,
                                 const DialFace& face) {
  std::vector<RECT> boxes;
  const HFONT font = GetDisplayFont(dial.FontHeight(0.032f, 6));
  for (const DialTick& tick : ticks) {
    if (!tick.labelled) continue;
    const std::wstring text = FormatGaugeValue(tick.value, face.integerScale);
    const SIZE extent = MeasureText(font, text);
    // The label's nearest edge, not its middle, keeps its distance from the tick.
    const MaskPoint anchor = PolarPoint(dial.center, kMajorTickFrom * dial.radius - dial.Part(0.016f, 0), tick.degrees);
    // Around (1, 1) both parts run from 0 to 2, so the box is shifted by anything from none to all
    // of its extent. At 0 degrees its right edge meets the anchor, at 180 its left edge, and at
    // 270 its top.
    const MaskPoint outward = PolarPoint({1, 1}, 1, tick.degrees);
    const RECT box = RectAt(Round(anchor.x - outward.x * static_cast<float>(extent.cx) / 2),
                            Round(anchor.y - outward.y * static_cast<float>(extent.cy) / 2), extent.cx, extent.cy);
    DrawTextClippedRaw(dc, text, box, {font, face.colors.markings, kCentered});
    boxes.push_back(box);
  }
  return boxes;
}

// What a label or unit keeps clear of.
struct FaceMarkings {
  // Both spans borrow from the vectors in DrawMarkings, which must outlive their use.
  std::span<const DialTick> ticks;
  std::span<const RECT> numbers;
};

// Half the width that the face leaves clear between two heights, taken from its centre: up to the nearest tick or
// number that crosses that band, and inside the rim. The ticks leave the bottom of the face open.
float ClearHalfWidth(const DialGeometry& dial, const FaceMarkings& markings, float top, float bottom) {
  const float gap = dial.Part(0.016f, 1);
  const float rim = dial.radius - dial.RimWidth() - gap;
  const float farthest = std::max(std::abs(top), std::abs(bottom));
  // The rim leaves least room at the band's edge farthest from the centre: with `rim` at 90 and
  // that edge at 54, half the width is 72. A band reaching the rim leaves none.
  float half = farthest < rim ? std::sqrt(rim * rim - farthest * farthest) : 0;
  for (const DialTick& tick : markings.ticks) {
    const MaskPoint along = PolarPoint({0, 0}, 1, tick.degrees);
    float from = (tick.major ? kMajorTickFrom : kMinorTickFrom) * dial.radius, to = kTickTo * dial.radius;
    // A level tick never changes height, so it counts only if the band takes in the centre's
    // height; this also avoids a division by zero.
    if (along.y == 0) {
      if (top > 0 || bottom < 0) continue;
    } else {
      // How far along the tick's ray the band begins and ends, then narrowed to the part the tick
      // covers. Upward ticks have a negative `along.y`, which swaps the two, hence the minimum and
      // maximum. With `along.y` at -0.5, a band from -40 to -20 spans 80 to 40 on the ray, so a
      // tick from 76 to 83 crosses it between 76 and 80.
      const float at_top = top / along.y, at_bottom = bottom / along.y;
      from = std::max(from, std::min(at_top, at_bottom));
      to = std::min(to, std::max(at_top, at_bottom));
    }
    // Along a tick, the distance from the centre line only grows.
    if (from <= to) half = std::min(half, std::abs(along.x) * from - gap);
  }
  for (const RECT& number : markings.numbers) {
    const float left = static_cast<float>(number.left) - dial.center.x;
    const float right = static_cast<float>(number.right) - dial.center.x;
    const bool crosses =
        static_cast<float>(number.top) - dial.center.y<bottom&& static_cast<float>(number.bottom) - dial.center.y> top;
    // Takes the edge nearer the centre line: a number from -60 to -45 allows 45 less the gap. One
    // that straddles the line gives 0, and the negative result is raised to 0 below.
    if (crosses) half = std::min(half, std::max({left, -right, 0.0f}) - gap);
  }
  return std::max(half, 0.0f);
}

// A long label or unit on a small dial takes a smaller font, and at the smallest is cut short.
void DrawFaceText(HDC dc, const DialGeometry& dial, const FaceMarkings& markings, std::wstring_view text,
                  float part_of_radius, int height, COLORREF color) {
  const RECT row = dial.RowAt(part_of_radius);
  const float middle = static_cast<float>(dial.Below(part_of_radius)) - dial.center.y;
  HFONT font = nullptr;
  int width = 0;
  // Measures anew at each height, because lower text also crosses a narrower band and may miss a
  // tick or number that was in its way.
  for (;; --height) {
    font = GetDisplayFont(height);
    const SIZE extent = MeasureText(font, text);
    const float half_height = static_cast<float>(extent.cy) / 2;
    width = static_cast<int>(2 * ClearHalfWidth(dial, markings, middle - half_height, middle + half_height));
    if (extent.cx <= width || height <= kSmallestFaceText) break;
  }
  // DT_NOCLIP is dropped here, so that text still too wide at the smallest font stays inside its
  // box and ends in an ellipsis.
  DrawTextClippedRaw(dc, text, CenteredIn(row, std::min(width, dial.size), Height(row)),
                     {font, color, (kCentered & ~DT_NOCLIP) | DT_END_ELLIPSIS});
}

void DrawMarkings(HDC dc, const DialGeometry& dial, const DialFace& face) {
  const std::vector<DialTick> ticks = DialTicks(face.displayedScale);
  DrawTicks(dc, dial, ticks, face.colors.markings);
  // The numbers are placed before the label and unit, which are fitted around the boxes returned
  // here.
  const std::vector<RECT> numbers =
      dial.size >= kSmallestNumberedDial ? DrawTickLabels(dc, dial, ticks, face) : std::vector<RECT>{};

  const FaceMarkings markings{ticks, numbers};
  DrawFaceText(dc, dial, markings, face.label, -kLabelRise, dial.FontHeight(0.0525f, 9), face.colors.markings);
  DrawFaceText(dc, dial, markings, face.unit, kUnitDrop, dial.FontHeight(0.042f, 8), face.colors.readout);
}

}  // namespace

// `background` is used as it is, so it must already be through the display mode; `face` must not
// be, as it is converted here.
DialColors MakeDialColors(const Theme& theme, COLORREF background, COLORREF face) {
  return {.background = background,
          .face = theme.ApplyDisplayMode(face),
          .rim = theme.ApplyDisplayMode(RGB(166, 176, 181)),
          .markings = theme.ApplyDisplayMode(RGB(238, 238, 238)),
          .readout = theme.VfdTextColorOr(theme.ApplyDisplayMode(RGB(51, 235, 255))),
          .readoutGlow = theme.displayMode == DisplayMode::kColor
                             ? std::nullopt
                             : std::optional(theme.ApplyDisplayMode(RGB(255, 255, 255))),
          .needle = theme.ApplyDisplayMode(RGB(235, 31, 23)),
          .hub = theme.ApplyDisplayMode(RGB(170, 180, 185))};
}

// Returns a DC that the cache still owns, or null when a bitmap cannot be made. The same face at
// the same size costs nothing; a new label, unit or scale redraws the markings over the kept disc;
// new colours or a new size redraw the disc too.
HDC DialFaceCache::Prepare(const DialFace& face, int size) {
  // Forgetting the face makes both tests below fail, so disc and markings are drawn afresh at the
  // new size.
  if (face_.Size().cx != size) shown_.reset();
  if (shown_ == face) return face_.Dc();
  if (!disc_.Ensure(size, size) || !face_.Ensure(size, size)) {
    Release();
    return nullptr;
  }

  const DialGeometry dial(RectAt(0, 0, size, size));
  // The disc depends on nothing but size and colours. The canvas has a scope of its own and is
  // gone before BitBlt reads the bitmap.
  if (!shown_ || shown_->colors != face.colors) {
    PixelCanvas canvas(disc_.Dc(), dial.square);
    canvas.Fill(dial.square, face.colors.background);
    BlendRimmedDisc(canvas, dial, dial.radius, face.colors.face, face.colors.rim);
  }
  BitBlt(face_.Dc(), 0, 0, size, size, disc_.Dc(), 0, 0, SRCCOPY);
  DrawMarkings(face_.Dc(), dial, face);
  // Noted only after the drawing, so that `shown_` describes what the bitmap really holds.
  shown_ = face;
  return face_.Dc();
}

void DialFaceCache::Release() {
  // Without this, Prepare could take the released bitmap for a finished face.
  shown_.reset();
  disc_.Release();
  face_.Release();
}

void DrawGaugeDial(const PaintContext& context, const GaugeDial& dial, DialFaceCache& cache) {
  const DialGeometry geometry(dial.rect);
  const RECT& square = geometry.square;
  if (geometry.size < kSmallestDial || !context.NeedsPaint(square)) return;
  // Without a face the digits and needle are still drawn, over whatever is there.
  if (const HDC face = cache.Prepare(dial.face, geometry.size)) {
    NoteGdiDrawing(context.dc, square);
    BitBlt(context.dc, square.left, square.top, geometry.size, geometry.size, face, 0, 0, SRCCOPY);
  }

  const DialColors& colors = dial.face.colors;
  DrawLedDigits(context, dial.valueText, {Round(geometry.center.x), geometry.Below(kReadoutDrop)},
                {.fontHeight = Round(geometry.Part(0.09655f, 9)),
                 .lit = colors.readout,
                 .minimumCells = kReadoutCells,
                 .glow = GlowWeight(context.theme),
                 .glowColor = colors.readoutGlow});

  PixelCanvas canvas(context.dc, square);
  // The negative part puts the tail on the far side of the centre. The needle comes after the
  // digits and passes over them, and the hub then covers its pivot.
  BlendStroke(canvas, geometry.At(-kNeedleTail, dial.needleDegrees), geometry.At(kNeedleTip, dial.needleDegrees),
              geometry.Part(1.0f / 70, 2), colors.needle);
  BlendRimmedDisc(canvas, geometry, geometry.HubRadius(), colors.hub, colors.rim);
}

RECT DialMovingBounds(const RECT& rect) {
  const DialGeometry dial(rect);
  // Reaches from the centre to where the major ticks begin, beyond the needle's tip at 0.68 of the
  // radius. A dial of 200 pixels has a radius of 92, which gives 2 * 70 = 140.
  const int side = 2 * Round(kMajorTickFrom * dial.radius);
  return CenteredIn(dial.square, side, side);
}

}  // namespace zorv::host
