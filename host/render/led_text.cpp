/*
 * Draws text as dot-matrix characters and composes the banner of a tile from it. LedFontMetricsFor
 * turns a font height into cell sizes on which measuring, sprites and drawing all depend.
 * DrawLedDigits lays a text down in layers through BlendCell, which takes its masks from the cache
 * behind SpritesFor. PaintLedBanner fits two texts into one row of cells and draws them as a
 * single string. The cache is static and has no lock, so drawing must stay on one thread.
 */
#include "host/render/led_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "host/render/gdi.h"
#include "host/render/glow.h"
#include "host/render/led_glyphs.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr float kUnlitOpacity = 0.11f;
constexpr float kGlowOpacity = 0.75f;
constexpr int kBannerFontDips = 22;
constexpr int kBannerPaddingDips = 4;
constexpr wchar_t kEveryDot = L'\0';

// Where the dots of a cell lie. Small ones sit on whole pixels, or no two of them would look alike.
struct DotGrid {
  // For a cell of 11 by 15 pixels the pitch of 15 / 7 = 2.14 snaps to 2, the dots start at 0, 0
  // and the radius is 1.04. A pitch can also round up: 19 / 7 = 2.71 becomes 3, and `first` starts
  // from -1 because 21 pixels of dots stand in 19. The margin of the sprite has room for that.
  explicit DotGrid(const LedFontMetrics& metrics) : pitch(static_cast<float>(metrics.cellHeight) / kLedGlyphRows) {
    const bool snapped = pitch >= 1.8f && pitch < 6;
    if (snapped) pitch = std::floor(pitch + 0.3f);
    first = {(metrics.cellWidth - pitch * kLedGlyphColumns) / 2, (metrics.cellHeight - pitch * kLedGlyphRows) / 2};
    if (snapped) first = {std::floor(first.x), std::floor(first.y)};
    // A dot of two pixels has no room for a gap, so it leans to one side and leaves the other dimmer.
    const float middle = pitch == 2 ? 0.74f : pitch / 2;
    first = {first.x + middle, first.y + middle};
    radius = pitch < 4 ? pitch * 0.47f + 0.1f : pitch * 0.43f;
  }

  float pitch;
  float radius = 0;
  MaskPoint first;  // the centre of the top left dot
};

// Both are larger than the cell by `margin` on every side.
struct GlyphSprites {
  int margin = 0;
  AlphaMask dots, glow;
};

GlyphSprites MakeGlyphSprites(wchar_t character, const LedFontMetrics& metrics) {
  const DotGrid grid(metrics);
  const float reach = grid.pitch * 2.2f + 1.5f;
  const int margin = static_cast<int>(std::ceil(reach));

  const LedGlyph glyph = LedGlyphFor(character);
  std::vector<MaskPoint> centers;
  for (int row = 0; row < kLedGlyphRows; ++row) {
    for (int column = 0; column < kLedGlyphColumns; ++column) {
      if (character != kEveryDot && !glyph[row][column]) continue;
      centers.push_back({margin + grid.first.x + column * grid.pitch, margin + grid.first.y + row * grid.pitch});
    }
  }

  const AlphaMask blank(metrics.cellWidth + 2 * margin, metrics.cellHeight + 2 * margin);
  GlyphSprites sprites{margin, blank, blank};
  for (const MaskPoint center : centers) sprites.dots.FillCircle(center, grid.radius);
  // Unlit dots shed no light, so their glow mask stays blank.
  if (character == kEveryDot) return sprites;
  sprites.glow.Shade([&](MaskPoint point) {
    float darkness = 1;
    for (const MaskPoint center : centers) {
      // Each dot takes away a share of the darkness that is left, so overlapping glows approach 1
      // without passing it: two dots with a falloff of 1 leave 0.5 * 0.5 and give 0.75.
      darkness *= 1 - 0.5f * GlowFalloff(DistanceToSegment(point, center, center), reach);
    }
    return 1 - darkness;
  });
  return sprites;
}

// The height is enough of a key because the metrics follow from it alone. A reference lasts until
// a later call clears the cache, so it must not be kept across calls.
const GlyphSprites& SpritesFor(wchar_t character, int font_height) {
  constexpr std::size_t kMostSprites = 256;
  static std::map<std::pair<wchar_t, int>, GlyphSprites> cache;
  const std::pair key(character, font_height);
  if (const auto found = cache.find(key); found != cache.end()) return found->second;
  if (cache.size() >= kMostSprites) cache.clear();
  return cache[key] = MakeGlyphSprites(character, LedFontMetricsFor(font_height));
}

void BlendCell(PixelCanvas& canvas, AlphaMask GlyphSprites::* layer, wchar_t character, int font_height,
               POINT top_center, COLORREF color, float opacity) {
  // The negated test also turns away an opacity that is not a number.
  if (character == L' ' || !(opacity > 0)) return;
  const GlyphSprites& sprites = SpritesFor(character, font_height);
  const AlphaMask& mask = sprites.*layer;
  // The mask is centred on x, and taking off the margin puts the top of the cell, not of the mask,
  // at top_center.y.
  canvas.BlendMask(mask, {top_center.x - mask.Width() / 2, top_center.y - sprites.margin}, color, opacity);
}

bool IsNarrow(wchar_t character, const LedTextStyle& style) {
  return style.narrowSeparators && (character == L':' || character == L'.');
}

// A text that is already long enough comes back whole.
std::wstring Padded(std::wstring_view text, int cells) {
  return std::wstring(std::max(cells - static_cast<int>(text.size()), 0), L' ').append(text);
}

std::wstring CutToCells(std::wstring_view text, int cells) {
  constexpr std::wstring_view kDots = L"...";
  const auto room = static_cast<std::size_t>(std::max(cells, 0));
  // With three cells or fewer the dots would leave no letter, so the text is simply cut. In 8
  // cells "Processor" becomes "Proce...".
  if (text.size() <= room || room <= kDots.size()) return std::wstring(text.substr(0, room));
  return std::wstring(text.substr(0, room - kDots.size())).append(kDots);
}

int BannerCenterY(const PaintContext& context, const RECT& tile) { return tile.top + context.Scale(18); }

}  // namespace

// MulDiv rounds to the nearest pixel: a height of 22 gives cells of 11 by 15, a lift of 1, a pitch
// of 13 and a separator pitch of 7. The lower limit of 1 keeps the division by the pitch in
// LedBannerCellCount valid.
LedFontMetrics LedFontMetricsFor(int font_height) {
  const auto share = [font_height](int of_2048) { return MulDiv(font_height, of_2048, 2048); };
  return {.cellWidth = std::max(share(1034), 1),
          .cellHeight = std::max(share(1434), 1),
          .lift = share(103),
          .pitch = std::max(share(1229), 1),
          .separatorPitch = std::max(share(614), 1)};
}

int MeasureLedText(std::wstring_view text, const LedTextStyle& style) {
  const LedFontMetrics metrics = LedFontMetricsFor(style.fontHeight);
  int width = 0;
  for (const wchar_t character : Padded(text, style.minimumCells)) {
    // At a height of 22, "12:30" with narrow separators is 4 * 13 + 7 = 59 wide.
    width += IsNarrow(character, style) ? metrics.separatorPitch : metrics.pitch;
  }
  return width;
}

void DrawLedDigits(const PaintContext& context, std::wstring_view text, POINT center, const LedTextStyle& style) {
  const LedFontMetrics metrics = LedFontMetricsFor(style.fontHeight);
  const int width = MeasureLedText(text, style);
  const RECT line =
      RectAt(center.x - width / 2, center.y - metrics.cellHeight / 2 - metrics.lift, width, metrics.cellHeight);

  // The canvas is a pitch larger on every side, because the glow goes beyond the line.
  PixelCanvas canvas(context.dc, Inset(line, -metrics.pitch, -metrics.pitch));
  if (IsEmpty(canvas.Bounds())) return;
  canvas.OfferToGpu();
  const std::wstring cells = Padded(text, style.minimumCells);
  const auto blend_layer = [&](AlphaMask GlyphSprites::* layer, bool unlit, COLORREF color, float opacity) {
    int x = line.left;
    for (const wchar_t character : cells) {
      const bool narrow = IsNarrow(character, style);
      const int pitch = narrow ? metrics.separatorPitch : metrics.pitch;
      // A full grid is wider than the separator pitch and would run into the neighbours, so a
      // narrow separator shows no unlit dots.
      if (!(unlit && narrow)) {
        BlendCell(canvas, layer, unlit ? kEveryDot : character, style.fontHeight, {x + pitch / 2, line.top}, color,
                  opacity);
      }
      x += pitch;
    }
  };
  if (style.unlitCells) blend_layer(&GlyphSprites::dots, true, style.lit, kUnlitOpacity);
  canvas.SetLight(1);
  // The glow of the whole text goes down before any lit dot, so that no character's glow covers
  // the dots of the next.
  blend_layer(&GlyphSprites::glow, false, style.glowColor.value_or(style.lit), style.glow * kGlowOpacity);
  blend_layer(&GlyphSprites::dots, false, style.lit, 1);
}

RECT LedBannerRect(const PaintContext& context, const RECT& tile) {
  const LedFontMetrics metrics = LedFontMetricsFor(context.Scale(kBannerFontDips));
  // The same sum as in DrawLedDigits; the two must stay in step for the digits to sit inside the
  // banner.
  const int cell_top = BannerCenterY(context, tile) - metrics.cellHeight / 2 - metrics.lift;
  return Inset({tile.left, cell_top, tile.right, cell_top + metrics.cellHeight}, context.Scale(8),
               -context.Scale(kBannerPaddingDips));
}

int LedBannerCellCount(const PaintContext& context, const RECT& tile) {
  // With one pixel to a DIP, a tile 300 wide has a banner of 284, which leaves 276 and room for 21
  // cells.
  const int room = Width(LedBannerRect(context, tile)) - 2 * context.Scale(kBannerPaddingDips);
  return std::max(room / LedFontMetricsFor(context.Scale(kBannerFontDips)).pitch, 1);
}

void PaintLedBanner(const PaintContext& context, const RECT& tile, COLORREF border, std::wstring_view left_text,
                    std::wstring_view right_text) {
  const RECT banner = LedBannerRect(context, tile);
  if (!context.NeedsPaint(banner)) return;

  const Theme& theme = context.theme;
  const bool dark = theme.UsesDarkChrome();
  const LedTextStyle style{
      .fontHeight = context.Scale(kBannerFontDips),
      .lit = theme.VfdTextColorOr(theme.ApplyDisplayMode(dark ? RGB(51, 235, 255) : RGB(255, 255, 255))),
      .glow = GlowWeight(theme)};

  const int cells = LedBannerCellCount(context, tile);
  const std::wstring right = CutToCells(right_text, cells);
  const int room = cells - static_cast<int>(right.size());
  // Of 21 cells a right text of 3 leaves 18. A left text of 20 does not fit, so it is cut to 17,
  // dots included, and one blank cell parts the two.
  const bool needs_gap = !right.empty() && std::cmp_greater(left_text.size(), room);
  // Five dots by seven cannot spell Chinese, so such a title is set in type.
  const bool in_dots = std::ranges::all_of(left_text, HasLedGlyph);
  const std::wstring left = in_dots ? CutToCells(left_text, room - needs_gap) : L"";

  const ScopedClip clipped(context.dc, banner);
  FillRounded(context.dc, banner, context.Scale(3), theme.ApplyDisplayMode(dark ? RGB(0, 0, 0) : RGB(15, 43, 128)));
  // Padding the right text fills the row to exactly `cells` characters, and its blanks show as
  // unlit dots, also beneath a title set in type.
  DrawLedDigits(context, left + Padded(right, cells - static_cast<int>(left.size())),
                {Center(banner).x, BannerCenterY(context, tile)}, style);
  if (!in_dots) {
    const int pitch = LedFontMetricsFor(style.fontHeight).pitch;
    // As wide as the row of digits and centred like it, so the title ends where the cells of the
    // right text begin.
    RECT line = CenteredIn(banner, cells * pitch, Height(banner));
    DrawTextClippedRaw(context.dc, left_text, TakeLeft(line, room * pitch), {context.fonts.bodyStrong, style.lit});
  }
  // The frame comes last, so neither digits nor title can cover it.
  FrameRounded(context.dc, banner, context.Scale(3), border, std::max(context.Scale(1), 1));
}

}  // namespace zorv::host
