#include "host/popout/popout_gauge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/popout/skin_glow.h"
#include "host/popout/skin_pen.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

// Of the diameter.
constexpr float kScaleRadius = 0.41f;
// Of the scale's radius.
constexpr float kMajorTickStart = 0.82f;
constexpr float kMinorTickStart = 0.92f;
constexpr float kNeedleLength = 0.76f;
constexpr float kScaleInsideArc = 0.86f;

// Each part is a mask the size of the dial. Positions along the scale are from 0 to 1.
class Dial {
 public:
  Dial(const PopoutGaugeParts& gauge, int diameter, float scale)
      : gauge_(gauge), diameter_(diameter), scale_(scale), center_{diameter / 2.0f, diameter / 2.0f} {}

  AlphaMask Disc(float radius) const {
    AlphaMask mask(diameter_, diameter_);
    mask.FillCircle(center_, radius);
    return mask;
  }

  AlphaMask Arc(float to, float width) const {
    AlphaMask mask(diameter_, diameter_);
    mask.StrokeArc(center_, diameter_ * kScaleRadius, gauge_.startAngle, gauge_.sweepAngle * to, width * scale_);
    return mask;
  }

  AlphaMask Ticks(int intervals, float start) const {
    AlphaMask mask(diameter_, diameter_);
    for (int i = 0; i <= intervals; ++i) {
      const float position = static_cast<float>(i) / intervals;
      mask.StrokeLine(At(position, start), At(position, 1), scale_);
    }
    return mask;
  }

  AlphaMask Needle(float position) const {
    AlphaMask mask(diameter_, diameter_);
    mask.StrokeLine(center_, At(position, kNeedleLength), 2 * scale_);
    return mask;
  }

 private:
  MaskPoint At(float position, float out) const {
    const float angle = (gauge_.startAngle + gauge_.sweepAngle * position) * std::numbers::pi_v<float> / 180;
    const float radius = diameter_ * kScaleRadius * (gauge_.arc ? kScaleInsideArc : 1) * out;
    return {center_.x + radius * std::cos(angle), center_.y + radius * std::sin(angle)};
  }

  const PopoutGaugeParts& gauge_;
  int diameter_;
  float scale_;
  MaskPoint center_;
};

}  // namespace

void DrawPopoutGauge(const PaintContext& context, const RECT& rect, double percent, const PopoutGaugeParts& gauge,
                     PopoutColour accent, COLORREF base, const PopoutGlow& glow) {
  const int diameter = std::max(2, std::min(Width(rect), Height(rect)));
  const RECT square = CenteredIn(rect, diameter, diameter);
  const POINT corner{square.left, square.top};
  const Dial dial(gauge, diameter, context.ScaleFactor());
  const auto draw = [&](const AlphaMask& part, PopoutColour colour) {
    DrawMask(context.dc, part, corner, BlendSkinColor(colour, base));
  };
  const auto level = static_cast<float>(std::clamp(percent, 0.0, 100.0) / 100);
  const int intervals = std::max(1, gauge.majorTicks - 1);

  draw(dial.Disc(diameter / 2.0f), gauge.bezel);
  draw(dial.Disc(diameter / 2.0f - std::max(1.0f, std::round(gauge.bezelWidth))), gauge.face);
  if (gauge.arc) {
    draw(dial.Ticks(intervals * gauge.minorPerMajor, kMinorTickStart), gauge.minorTick);
    if (gauge.trackWidth > 0) draw(dial.Arc(1, gauge.trackWidth), gauge.track);
  }
  draw(dial.Ticks(intervals, kMajorTickStart), gauge.majorTick);
  if (gauge.arc && gauge.arcWidth > 0 && level > 0) {
    const COLORREF lit = context.theme.ApplyDisplayMode(BlendSkinColor(*gauge.arc, base));
    if (glow.IsOn()) {
      DrawPathGlow(context, MakeGlowMask(dial.Arc(level, 2 * gauge.arcWidth), glow, context.dpi), corner, {}, lit);
    }
    DrawMask(context.dc, dial.Arc(level, gauge.arcWidth), corner, lit);
  }
  draw(dial.Needle(level), gauge.needle.value_or(accent));
  draw(dial.Disc(std::max(2, diameter / 24) + 0.5f), gauge.text.value_or(gauge.cap));
}

}  // namespace zorv::host
