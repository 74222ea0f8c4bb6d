// Texts in characters of 5 x 7 LED dots, and the banner that carries them. Characters come from cached sprites, so
// nothing here is worth caching again. Texts are drawn as they are given. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "host/render/paint_context.h"

namespace zorv::host {

// In pixels, for a font height in pixels.
struct LedFontMetrics {
  int cellWidth = 1, cellHeight = 1;
  int lift = 0;            // how far the cells stand above the centre line
  int pitch = 1;           // from one character to the next
  int separatorPitch = 1;  // of a narrow ':' or '.'
};

LedFontMetrics LedFontMetricsFor(int font_height);

struct LedTextStyle {
  int fontHeight = 22;  // pixels
  COLORREF lit = 0;
  int minimumCells = 0;                              // a shorter text stands at the right of this many cells
  bool unlitCells = true;                            // shows the dark dots of every cell
  float glow = 0;                                    // see GlowWeight
  std::optional<COLORREF> glowColor = std::nullopt;  // the lit colour when absent
  bool narrowSeparators = false;                     // for a clock
};

int MeasureLedText(std::wstring_view text, const LedTextStyle& style);  // its width
void DrawLedDigits(const PaintContext& context, std::wstring_view text, POINT center, const LedTextStyle& style);

// The banner across the top of a tile, 8 DIPs inside its sides, with a text at each end. The left one is cut short
// with "..." when they do not both fit.
RECT LedBannerRect(const PaintContext& context, const RECT& tile);
int LedBannerCellCount(const PaintContext& context, const RECT& tile);
void PaintLedBanner(const PaintContext& context, const RECT& tile, COLORREF border, std::wstring_view left_text,
                    std::wstring_view right_text = {});

}  // namespace zorv::host
