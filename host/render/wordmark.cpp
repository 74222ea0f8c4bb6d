/*
 * Draws a word as a dot matrix on a rounded panel, sized in whole pixels so that the dots stay
 * evenly spaced. One dot mask and one glow mask are built for each call, then stamped at the
 * grid's cells in three layers, tinted by column.
 */
#include "host/render/wordmark.h"

#include <algorithm>
#include <string_view>

#include "host/render/gdi.h"
#include "host/render/glow.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

// '#' is a lit dot and '.' an unlit one. Every row must be as long as the first, which alone sets
// kColumns.
constexpr std::string_view kDots[] = {
    "...................................",  //
    "..#######..#####..######..##...##..",  //
    "......##..##...##.##...##.##...##..",  //
    ".....##...##...##.##...##.##...##..",  //
    "....##....##...##.######..##...##..",  //
    "...##.....##...##.##.##....##.##...",  //
    "..##......##...##.##..##....###....",  //
    "..#######..#####..##...##....#.....",  //
    "...................................",
};
constexpr int kRows = std::size(kDots);
constexpr int kColumns = kDots[0].size();

// From cyan at the left to violet at the right.
COLORREF ColumnColor(const Theme& theme, int column) {
  // Squaring keeps the left half closer to the first colour: halfway along, only a quarter of the
  // blend is reached.
  const double along = static_cast<double>(column) / (kColumns - 1);
  return theme.ApplyDisplayMode(BlendColor(RGB(51, 235, 255), RGB(150, 150, 255), along * along));
}

}  // namespace

void DrawWordmark(const PaintContext& context, const RECT& rect) {
  const RECT room = Inset(rect, context.Scale(8), context.Scale(4));
  // The extra column and row leave half a pitch of border on each side. A room of 360 by 80 gives
  // min(360 / 36, 80 / 10) = 8.
  const int pitch = std::min(Width(room) / (kColumns + 1), Height(room) / (kRows + 1));
  if (pitch < 1) return;

  const Theme& theme = context.theme;
  const RECT panel = CenteredIn(rect, (kColumns + 1) * pitch, (kRows + 1) * pitch);
  FillRounded(context.dc, panel, pitch,
              theme.ApplyDisplayMode(theme.UsesDarkChrome() ? RGB(8, 10, 12) : RGB(14, 22, 48)));

  const float reach = 2.5f * pitch;
  // The sprite spans five cells, so its middle lies on the middle of its own cell once the margin
  // is subtracted.
  const int margin = 2 * pitch, side = pitch + 2 * margin;
  const MaskPoint middle{side / 2.0f, side / 2.0f};
  AlphaMask dot(side, side), glow(side, side);
  dot.FillCircle(middle, std::max(pitch * 0.41f, 1.0f));
  // A segment with equal ends makes this the distance to a point.
  glow.Shade([&](MaskPoint point) { return GlowFalloff(DistanceToSegment(point, middle, middle), reach); });

  const RECT matrix = CenteredIn(panel, kColumns * pitch, kRows * pitch);
  PixelCanvas canvas(context.dc, panel);
  const auto blend_layer = [&](const AlphaMask& sprite, char which, float opacity) {
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        if (kDots[row][column] != which) continue;
        canvas.BlendMask(sprite, {matrix.left + column * pitch - margin, matrix.top + row * pitch - margin},
                         ColumnColor(theme, column), opacity);
      }
    }
  };
  // Order matters: the lit dots come last, so that neighbouring glows don't tint them.
  blend_layer(dot, '.', 0.09f);
  blend_layer(glow, '#', 0.3f * GlowWeight(theme));
  blend_layer(dot, '#', 1);
}

}  // namespace zorv::host
