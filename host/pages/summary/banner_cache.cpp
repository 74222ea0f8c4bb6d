/*
 * Paints an LED banner by copying it from an off-screen surface, which is redrawn only when the
 * signature of what was asked for differs from the last one drawn.
 */
#include "host/pages/summary/banner_cache.h"

#include <utility>

#include "host/render/led_text.h"
#include "host/render/rect.h"

namespace zorv::host {

void BannerCache::Paint(const PaintContext& context, const SummaryPalette& palette, const RECT& tile,
                        std::wstring_view left_text, std::wstring_view right_text) {
  const RECT banner = LedBannerRect(context, tile);
  if (!context.NeedsPaint(banner)) return;
  const HDC dc = pixels_.Ensure(Width(banner), Height(banner));
  if (!dc) {
    // Without a surface the banner is drawn directly, and the signature is dropped so that the
    // next surface is filled afresh.
    signature_.reset();
    return PaintLedBanner(context, tile, palette.border, left_text, right_text);
  }

  Signature wanted{Width(banner), context.dpi, context.theme, std::wstring(left_text), std::wstring(right_text)};
  if (signature_ != wanted) {
    FillSolid(dc, RectAt(0, 0, Width(banner), Height(banner)), palette.tile);
    // The tile is shifted so that the banner's corner falls on the surface's origin: with the
    // banner at 20, a tile at 12 moves to -8.
    PaintLedBanner({dc, context.dpi, context.theme, context.fonts}, Offset(tile, -banner.left, -banner.top),
                   palette.border, left_text, right_text);
    signature_ = std::move(wanted);
  }
  BitBlt(context.dc, banner.left, banner.top, Width(banner), Height(banner), dc, 0, 0, SRCCOPY);
}

}  // namespace zorv::host
