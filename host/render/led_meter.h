// A percentage as a bar or a column of LED cells. A meter that is still moving asks the context for another frame; one
// outside the area being repainted costs nothing; off screen it is painted at rest and its animation is left alone.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "host/render/led_meter_animation.h"
#include "host/render/paint_context.h"

namespace zorv::host {

struct LedMeterStyle {
  COLORREF lit = 0;
  COLORREF unlit = 0;        // grey takes its place on a light page
  bool levelColors = false;  // green through yellow to red instead, in the colour display mode
  float glowScale = 1;
  // How far the glow may spread, and what is repainted while the meter moves. The meter's own rectangle when absent.
  std::optional<RECT> clip = std::nullopt;
};

// The meter's rectangle with all the room that its glow can use.
RECT LedGlowBounds(const PaintContext& context, const RECT& meter);

// Fills from the left.
void PaintLedBarMeter(const PaintContext& context, const RECT& rect, LedMeterAnimation& animation,
                      std::optional<double> percent, const LedMeterStyle& style);

// Fills from the bottom, between a caption and a value. Both texts are drawn as they are given.
void PaintLedColumnMeter(const PaintContext& context, const RECT& rect, LedMeterAnimation& animation,
                         std::optional<double> percent, const LedMeterStyle& style, std::wstring_view caption,
                         std::wstring_view value_text);

}  // namespace zorv::host
