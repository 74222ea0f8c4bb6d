/*
 * Times and paints the hint that a graph can be clicked. Hover starts the clock when the pointer
 * arrives, Opacity derives the fade from the time passed since, and PaintSummaryHistoryHint draws
 * the badge with that opacity. Nothing here runs a timer, so the caller must repaint for the fade
 * to be seen.
 */
#include "host/pages/summary/history_hint.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

RECT PlaceBadge(const PaintContext& context, const RECT& plot, POINT pointer, SIZE text) {
  const LONG width = text.cx + 2 * context.Scale(7), height = text.cy + 2 * context.Scale(3);
  // Above the pointer by default, but below it near the top of the plot, where the badge would not
  // fit.
  const bool fits_above = pointer.y > plot.top + context.Scale(32);
  const LONG top = fits_above ? pointer.y - height - context.Scale(5) : pointer.y + context.Scale(5);
  // The plot's left and top edges are applied last, so they win when the badge is larger than the
  // plot.
  return RectAt(std::max(plot.left, std::min(pointer.x - width / 2, plot.right - width)),
                std::max(plot.top, std::min(top, plot.bottom - height)), width, height);
}

}  // namespace

bool HistoryHint::Hover(POINT point, std::uint64_t now_ms) {
  point_ = point;
  // Only the first call since Leave starts the clock. Dismiss leaves this flag set, which is why
  // further movement does not bring the hint back.
  if (std::exchange(hovering_, true)) return false;
  shown_at_ = now_ms;
  return true;
}

double HistoryHint::Opacity(std::uint64_t now_ms) const {
  if (!shown_at_) return 0;
  // Full for 3000 ms, then fading over 350: at 3175 ms it is 1 - 175 / 350 = 0.5. The cast comes
  // before the subtraction, as an unsigned difference would wrap during the hold.
  return std::clamp(1 - (static_cast<double>(now_ms - *shown_at_) - kHoldMs) / kFadeMs, 0.0, 1.0);
}

void PaintSummaryHistoryHint(const PaintContext& context, const SummaryPalette& palette, const RECT& plot,
                             POINT pointer, double opacity) {
  if (opacity <= 0 || !context.NeedsPaint(plot)) return;
  const std::wstring text = TranslateText(L"Click for History");
  const RECT badge = PlaceBadge(context, plot, pointer, MeasureText(context.fonts.body, text));
  const int width = Width(badge), height = Height(badge);
  // The badge is put together off screen, so that face, frame and text fade as one.
  DibSurface surface;
  const HDC dc = surface.Ensure(width, height);
  if (!dc) return;

  // The graph shows beyond the rounded corners.
  BitBlt(dc, 0, 0, width, height, context.dc, badge.left, badge.top, SRCCOPY);
  const RECT face = RectAt(0, 0, width, height);
  const COLORREF fill = BlendColor(palette.tile, palette.text, context.theme.dark ? 0.12 : 0.04);
  FillRounded(dc, face, context.Scale(3), fill);
  FrameRounded(dc, face, context.Scale(3), BlendColor(fill, palette.text, 0.3), context.Scale(1));
  DrawTextClippedRaw(dc, text, face, {context.fonts.body, palette.text, kLineCenter});

  const ScopedClip clipped(context.dc, plot);
  // An opacity of 0.5 becomes an alpha of 128, applied evenly to the whole badge.
  const BLENDFUNCTION blend{.BlendOp = AC_SRC_OVER,
                            .SourceConstantAlpha = static_cast<BYTE>(std::lround(opacity * 255))};
  GdiAlphaBlend(context.dc, badge.left, badge.top, width, height, dc, 0, 0, width, height, blend);
}

}  // namespace zorv::host
