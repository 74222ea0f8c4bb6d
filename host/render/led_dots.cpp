/*
 * Paints LED cells as blends of soft masks. DrawLedDots goes over the field three times through
 * ForEachCell, which pairs the cells of each run with sprites of their size from SpritesFor. The
 * sprites sit in a static cache without a lock, so calls must stay on one thread.
 * LedLevelColorRuns builds runs that a caller can put into such a field.
 */
#include "host/render/led_dots.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "host/render/glow.h"
#include "host/render/palettes.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr float kGlowOpacity = 0.5f;
constexpr float kCoreOpacity = 0.34f;

struct CellSprites {
  AlphaMask body;
  AlphaMask core;  // where a lit cell burns brightest
  AlphaMask glow;  // larger by its reach on every side
};

CellSprites MakeCellSprites(int width, int height, int reach) {
  const MaskBox box{0, 0, static_cast<float>(width), static_cast<float>(height)};
  const float half_side = static_cast<float>(std::min(width, height)) / 2;
  const float radius = half_side / 2;
  CellSprites sprites{{width, height}, {width, height}, {width + 2 * reach, height + 2 * reach}};
  sprites.body.FillRoundedBox(box, radius);
  // The distance is negative inside the box, so this rises from 0 at the edge to 1 at a depth of
  // half_side, which is 4 pixels in a cell of 8 by 8.
  sprites.core.Shade([&](MaskPoint point) { return -DistanceToRoundedBox(point, box, half_side) / half_side; });
  sprites.glow.Shade([&](MaskPoint point) {
    // The glow mask begins `reach` pixels above and to the left of the cell, so a point is moved
    // back before it is measured.
    return GlowFalloff(DistanceToRoundedBox({point.x - reach, point.y - reach}, box, radius), reach);
  });
  return sprites;
}

const CellSprites& SpritesFor(const RECT& cell, int reach) {
  constexpr std::size_t kMostSizes = 32;  // resizing a window passes through many
  static std::map<std::tuple<int, int, int>, CellSprites> cache;
  const std::tuple key(Width(cell), Height(cell), reach);
  if (const auto found = cache.find(key); found != cache.end()) return found->second;
  // This destroys every sprite handed out before, so a returned reference may be used only until
  // the next call.
  if (cache.size() >= kMostSizes) cache.clear();
  return cache[key] = MakeCellSprites(Width(cell), Height(cell), reach);
}

template <typename Draw>
void ForEachCell(const LedField& field, int reach, Draw draw) {
  for (const LedCellRun& run : field.runs) {
    // Subtracting run.first, rather than adding run.count to it, cannot overflow; a run that goes
    // past the last cell ends there.
    for (std::size_t i = run.first; i < field.cells.size() && i - run.first < run.count; ++i) {
      const RECT& cell = field.cells[i];
      if (IsEmpty(cell)) continue;
      draw(SpritesFor(cell, reach), POINT{cell.left, cell.top}, run, static_cast<float>(field.intensities[i]));
    }
  }
}

}  // namespace

void DrawLedDots(const PaintContext& context, const LedField& field) {
  // ForEachCell reads an intensity for each cell it draws, so a field with too few of them is not
  // drawn at all.
  if (field.cells.empty() || field.intensities.size() < field.cells.size()) return;

  PixelCanvas canvas(context.dc, field.clip);
  if (IsEmpty(canvas.Bounds())) return;
  canvas.OfferToGpu();
  const int reach = std::max(context.Scale(kLedGlowReachDips), 1);
  const COLORREF white = context.theme.ApplyDisplayMode(RGB(255, 255, 255));
  const float core_opacity = context.theme.UsesDarkChrome() ? kCoreOpacity : 0;  // on a light page it only looks pale
  // Layer by layer, so that light falls on the neighbours on both sides.
  ForEachCell(field, reach, [&](const CellSprites& sprites, POINT at, const LedCellRun& run, float intensity) {
    // Below full intensity the lit body lets this one show through, which is how a cell fades to
    // dark.
    if (intensity < 1) canvas.BlendMask(sprites.body, at, run.unlit);
  });
  canvas.SetLight(field.glow);
  ForEachCell(field, reach, [&](const CellSprites& sprites, POINT at, const LedCellRun& run, float intensity) {
    // The cap comes before kGlowOpacity: a glow of 3 at intensity 0.5 gives 1.5, is cut to 1 and
    // ends as 0.5.
    const float opacity = std::min(field.glow * intensity, 1.0f) * kGlowOpacity;
    canvas.BlendMask(sprites.glow, {at.x - reach, at.y - reach}, run.lit, opacity);
  });
  ForEachCell(field, reach, [&](const CellSprites& sprites, POINT at, const LedCellRun& run, float intensity) {
    canvas.BlendMask(sprites.body, at, run.lit, intensity);
    canvas.BlendMask(sprites.core, at, white, intensity * core_opacity);
  });
}

std::vector<LedCellRun> LedLevelColorRuns(std::size_t cell_count, double saturation, bool dimmed) {
  std::vector<LedCellRun> runs;
  runs.reserve(cell_count);
  for (std::size_t cell = 0; cell < cell_count; ++cell) {
    // Of 11 cells the sixth gets 5 / 10 = 0.5. The divisor is at least 1, so a single cell gets
    // level 0.
    const double level = static_cast<double>(cell) / static_cast<double>(std::max<std::size_t>(cell_count - 1, 1));
    const COLORREF lit = LevelColor(level, saturation);
    runs.push_back({cell, 1, lit, DimmedLedColor(UnlitLedColor(lit), dimmed)});
  }
  return runs;
}

}  // namespace zorv::host
