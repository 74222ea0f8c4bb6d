// Draws tiles and texts as one skin would have them, at one DPI and in one theme. It keeps the skin's fonts and tile
// halos, so a new one is made whenever any of the three changes. User-interface thread only.
#pragma once

#include <windows.h>

#include <map>
#include <string_view>
#include <tuple>

#include "host/popout/popout_fonts.h"
#include "host/popout/skin_glow.h"
#include "host/render/paint_context.h"
#include "host/settings/skins/popout_skin.h"

namespace zorv::host {

// The colour as it looks over an opaque base.
constexpr COLORREF BlendSkinColor(PopoutColour colour, COLORREF base) {
  const auto mix = [&](int shift) {
    return ((colour.color >> shift & 0xFF) * colour.alpha + (base >> shift & 0xFF) * (255 - colour.alpha)) / 255
           << shift;
  };
  return mix(0) | mix(8) | mix(16);
}

void FillVerticalGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom);
// In the skin's own colours, whatever the display mode.
void FillSkinGradient(HDC dc, const RECT& rect, const PopoutFill& fill, COLORREF base);
// `corner` is the diameter of the rounding.
void FillSkinRoundRect(HDC dc, const RECT& rect, int corner, COLORREF fill, COLORREF stroke, int stroke_width);

class SkinPen {
 public:
  SkinPen(const PopoutSkin& skin, int dpi, const Theme& theme);

  const PopoutSkin& Skin() const { return skin_; }
  PopoutFonts& Fonts() { return fonts_; }
  bool IsFor(const PopoutSkin& skin, int dpi, const Theme& theme) const {
    return &skin == &skin_ && dpi == dpi_ && theme == theme_;
  }

  // All through the display mode.
  COLORREF Over(PopoutColour colour, COLORREF base) const;
  COLORREF OverWindow(PopoutColour colour) const { return Over(colour, window_); }
  COLORREF OverTile(PopoutColour colour) const { return Over(colour, tile_); }
  COLORREF WindowColor() const { return window_; }
  COLORREF TileColor() const { return tile_; }
  // For a text in a channel's colour. Those are made for dark tiles, and are darkened until they can be read on a
  // light one.
  COLORREF ChannelInk(PopoutColour colour) const;

  void DrawSkinTile(const PaintContext& context, const RECT& rect) {
    DrawSkinTile(context, rect, skin_.tileCornerRadius);
  }
  void DrawSkinTile(const PaintContext& context, const RECT& rect, float corner_dips);

  // As it is given, with the skin's glow.
  void DrawPopoutText(const PaintContext& context, std::wstring_view text, const RECT& rect,
                      const TextStyle& style) const;

 private:
  const GlowMask& TileHalo(const RECT& rect, int corner, int stroke_width);

  const PopoutSkin& skin_;
  int dpi_;
  Theme theme_;
  COLORREF window_;
  COLORREF tile_;
  PopoutFonts fonts_;
  std::map<std::tuple<int, int, int>, GlowMask> tile_halos_;
};

}  // namespace zorv::host
