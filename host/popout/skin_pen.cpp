#include "host/popout/skin_pen.h"

#include <algorithm>

#include "host/popout/skin_shape.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr std::size_t kMostHalos = 16;  // resizing passes through many sizes
constexpr double kLightTileBrightness = 160;
constexpr double kBrightestInkOnLight = 100;

double Brightness(COLORREF color) { return 0.3 * GetRValue(color) + 0.59 * GetGValue(color) + 0.11 * GetBValue(color); }

TRIVERTEX Vertex(LONG x, LONG y, COLORREF color) {
  const auto wide = [](BYTE channel) { return static_cast<COLOR16>(channel << 8); };
  return {x, y, wide(GetRValue(color)), wide(GetGValue(color)), wide(GetBValue(color)), wide(255)};
}

}  // namespace

void FillVerticalGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom) {
  if (top == bottom) return FillSolid(dc, rect, top);
  TRIVERTEX corners[] = {Vertex(rect.left, rect.top, top), Vertex(rect.right, rect.bottom, bottom)};
  GRADIENT_RECT between{0, 1};
  GdiGradientFill(dc, corners, std::size(corners), &between, 1, GRADIENT_FILL_RECT_V);
}

void FillSkinGradient(HDC dc, const RECT& rect, const PopoutFill& fill, COLORREF base) {
  FillVerticalGradient(dc, rect, BlendSkinColor(fill.top, base), BlendSkinColor(fill.bottom, base));
}

void FillSkinRoundRect(HDC dc, const RECT& rect, int corner, COLORREF fill, COLORREF stroke, int stroke_width) {
  FillRounded(dc, rect, corner / 2, fill);
  FrameRounded(dc, rect, corner / 2, stroke, stroke_width);
}

SkinPen::SkinPen(const PopoutSkin& skin, int dpi, const Theme& theme)
    : skin_(skin),
      dpi_(dpi),
      theme_(theme),
      window_(Over(skin.windowFill.bottom, RGB(0, 0, 0))),
      tile_(OverWindow(skin.tileFill.top)),
      fonts_(skin, dpi) {}

COLORREF SkinPen::Over(PopoutColour colour, COLORREF base) const {
  return theme_.ApplyDisplayMode(BlendSkinColor(colour, base));
}

COLORREF SkinPen::ChannelInk(PopoutColour colour) const {
  const COLORREF ink = OverTile(colour);
  if (Brightness(tile_) < kLightTileBrightness || Brightness(ink) <= kBrightestInkOnLight) return ink;
  return BlendColor(RGB(0, 0, 0), ink, kBrightestInkOnLight / Brightness(ink));
}

void SkinPen::DrawSkinTile(const PaintContext& context, const RECT& rect, float corner_dips) {
  if (IsEmpty(rect)) return;
  const int corner = ScaleSkinLength(corner_dips, dpi_);
  const int stroke_width = std::max(1, ScaleSkinLength(skin_.tileStrokeWidth, dpi_));
  const COLORREF stroke = OverTile(skin_.tileStroke);

  FillRounded(context.dc, rect, corner / 2, tile_);
  if (skin_.tileGloss) {
    const platform::OwnedRegion inside(
        CreateRoundRectRgn(rect.left + 1, rect.top + 1, rect.right, rect.bottom, corner - 2, corner - 2));
    const ScopedDcState state(context.dc);
    ExtSelectClipRgn(context.dc, inside.Get(), RGN_AND);
    FillSkinGradient(context.dc, rect, *skin_.tileGloss, tile_);
  }
  if (skin_.tileGlow.IsOn()) {
    DrawPathGlow(context, TileHalo(rect, corner, stroke_width), {rect.left, rect.top}, skin_.tileGlow, stroke);
  }
  FrameRounded(context.dc, rect, corner / 2, stroke, stroke_width);
}

void SkinPen::DrawPopoutText(const PaintContext& context, std::wstring_view text, const RECT& rect,
                             const TextStyle& style) const {
  if (skin_.textGlow.IsOn()) DrawTextGlow(context, text, rect, style, skin_.textGlow);
  DrawTextClippedRaw(context.dc, text, rect, style);
}

const GlowMask& SkinPen::TileHalo(const RECT& rect, int corner, int stroke_width) {
  if (tile_halos_.size() > kMostHalos) tile_halos_.clear();
  const auto [entry, is_new] = tile_halos_.try_emplace({Width(rect), Height(rect), corner});
  if (is_new) {
    AlphaMask outline(Width(rect), Height(rect));
    const MaskBox box{0, 0, static_cast<float>(Width(rect)), static_cast<float>(Height(rect))};
    outline.StrokeRoundedBox(box.Grown(-stroke_width / 2.0f), corner / 2.0f, stroke_width);
    entry->second = MakeGlowMask(outline, skin_.tileGlow, dpi_);
  }
  return entry->second;
}

}  // namespace zorv::host
