// The outline that a skin gives the popout, and the room that it leaves inside. Usable from any thread.
#pragma once

#include <windows.h>

#include <cmath>
#include <span>
#include <vector>

#include "host/render/alpha_mask.h"
#include "host/render/dpi.h"
#include "host/settings/skins/skin_style.h"
#include "platform/owned.h"

namespace zorv::host {

inline int ScaleSkinLength(float dips, int dpi) { return ScaleForDpi(static_cast<int>(std::lround(dips)), dpi); }

// What the shape fills: the client area, less the room for the window's glow.
RECT SkinContentRect(const RECT& client, const SkinStyle& skin, int dpi);
// That, less the skin's frame: where the header and the tiles go.
RECT SkinClientRect(const RECT& client, const SkinStyle& skin, int dpi);

// False when a picture gives the outline instead, which then has no border.
constexpr bool SkinUsesShape(const SkinStyle& skin) { return skin.shape != SkinShapeKind::kMask; }

// A closed polygon, `inset` pixels inside the rectangle.
std::vector<MaskPoint> BuildSkinShapePath(const RECT& rect, const SkinStyle& skin, int dpi, float inset = 0);

// Without smooth edges. Where the outline crosses itself, the even-odd rule holds.
AlphaMask FillOutline(std::span<const MaskPoint> outline, SIZE size);
AlphaMask StrokeOutline(std::span<const MaskPoint> outline, SIZE size, float width);

// The pixels that are at least half covered.
platform::OwnedRegion RegionOfMask(const AlphaMask& mask);

}  // namespace zorv::host
