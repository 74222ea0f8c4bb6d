// Draws fields of LED cells. For a meter that glides, see led_meter.h. User-interface thread only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>
#include <vector>

#include "host/render/paint_context.h"

namespace zorv::host {

struct LedCellRun {
  std::size_t first = 0;
  std::size_t count = 0;
  COLORREF lit = 0;
  COLORREF unlit = 0;
};

struct LedField {
  std::span<const RECT> cells;
  std::span<const double> intensities;  // 0 to 1, one for each cell
  std::span<const LedCellRun> runs;
  RECT clip{};
  float glow = 0;  // see GlowWeight
};

// How far the glow of a cell spreads.
inline constexpr int kLedGlowReachDips = 8;

void DrawLedDots(const PaintContext& context, const LedField& field);

// Green through yellow to red. The saturation is a factor, as from SaturationCurve.
std::vector<LedCellRun> LedLevelColorRuns(std::size_t cell_count, double saturation, bool dimmed);
// Dark cells would be the loudest thing on a light page, so there they are grey.
constexpr COLORREF DimmedLedColor(COLORREF color, bool dim) { return dim ? RGB(150, 150, 150) : color; }
// What a cell of this colour looks like while it is off.
constexpr COLORREF UnlitLedColor(COLORREF lit) {
  return RGB((lit & 0xFF) / 7, (lit >> 8 & 0xFF) / 7, (lit >> 16 & 0xFF) / 7);
}

}  // namespace zorv::host
