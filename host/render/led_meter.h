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

// The texts above and below a column, drawn as they are given. Meters that stand in a row give each line one font, so
// that a text's size does not change with its neighbours or its value; without one, a text takes the largest that fits.
struct LedColumnLabels {
  std::wstring_view caption, value;
  HFONT captionFont = nullptr, valueFont = nullptr;
};

// Fills from the bottom, between a caption and a value.
void PaintLedColumnMeter(const PaintContext& context, const RECT& rect, LedMeterAnimation& animation,
                         std::optional<double> percent, const LedMeterStyle& style, const LedColumnLabels& labels);

}  // namespace zorv::host
