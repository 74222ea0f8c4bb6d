// The halo of a skin's texts and outlines: a blurred copy, laid under the thing itself. User-interface thread only.
#pragma once

#include <windows.h>

#include <string_view>

#include "host/render/alpha_mask.h"
#include "host/render/gdi.h"
#include "host/render/paint_context.h"
#include "host/settings/skins/skin_style.h"

namespace zorv::host {

// The halo of a shape. It is larger than the shape's mask by the same length on every side.
struct GlowMask {
  AlphaMask mask;
  int reach = 0;
};

GlowMask MakeGlowMask(const AlphaMask& shape, const PopoutGlow& glow, int dpi);

// `top_left` is the shape's. `color` serves when the glow has none of its own.
void DrawPathGlow(const PaintContext& context, const GlowMask& halo, POINT top_left, const PopoutGlow& glow,
                  COLORREF color);

// With the context's character spacing. It does not draw the text itself.
void DrawTextGlow(const PaintContext& context, std::wstring_view text, const RECT& rect, const TextStyle& style,
                  const PopoutGlow& glow);

}  // namespace zorv::host
