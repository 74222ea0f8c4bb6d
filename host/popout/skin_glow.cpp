#include "host/popout/skin_glow.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "host/render/rect.h"

namespace zorv::host {
namespace {

// A bell curve of weights that add up to about 65,536.
std::vector<std::uint32_t> BlurKernel(float sigma, int reach) {
  std::vector<float> curve;
  for (int i = -reach; i <= reach; ++i) curve.push_back(std::exp(-(i * i) / (2 * sigma * sigma)));
  const float total = std::accumulate(curve.begin(), curve.end(), 0.0f);
  std::vector<std::uint32_t> kernel(curve.size());
  std::ranges::transform(curve, kernel.begin(), [total](float weight) { return weight / total * 65536; });
  return kernel;
}

// Blurs along the rows and turns them into columns, so that doing it twice blurs both ways. Most of a text or an
// outline is empty, so each covered pixel spreads itself rather than every pixel gathering its neighbours.
AlphaMask BlurAndTranspose(const AlphaMask& source, std::span<const std::uint32_t> kernel) {
  AlphaMask result(source.Height(), source.Width() + static_cast<int>(kernel.size()) - 1);
  std::vector<std::uint32_t> sums(result.Height());
  for (int y = 0; y < source.Height(); ++y) {
    std::ranges::fill(sums, 0);
    const std::span row = source.Row(y);
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (row[x] == 0) continue;
      for (std::size_t i = 0; i < kernel.size(); ++i) sums[x + i] += row[x] * kernel[i];
    }
    for (int x = 0; x < result.Height(); ++x) result.Row(x)[y] = static_cast<std::uint8_t>((sums[x] + 0x8000) >> 16);
  }
  return result;
}

AlphaMask MaskOfText(std::wstring_view text, SIZE size, TextStyle style, int character_extra) {
  static DibSurface scratch;
  const HDC dc = scratch.Ensure(std::max(size.cx, scratch.Size().cx), std::max(size.cy, scratch.Size().cy));
  if (!dc) return {};
  const RECT rect{0, 0, size.cx, size.cy};
  FillSolid(dc, rect, RGB(0, 0, 0));
  SetTextCharacterExtra(dc, character_extra);
  style.color = RGB(255, 255, 255);
  DrawTextClippedRaw(dc, text, rect, style);

  AlphaMask mask(size.cx, size.cy);
  const std::span pixels = scratch.Pixels();
  for (int y = 0; y < size.cy; ++y) {
    std::ranges::transform(pixels.subspan(y * scratch.Size().cx, size.cx), mask.Row(y).begin(),
                           [](std::uint32_t pixel) { return pixel >> 8 & 0xFF; });
  }
  return mask;
}

}  // namespace

GlowMask MakeGlowMask(const AlphaMask& shape, const PopoutGlow& glow, int dpi) {
  const float sigma = std::max(0.5f, glow.radius * dpi / USER_DEFAULT_SCREEN_DPI / 2);
  const int reach = static_cast<int>(std::ceil(2.5f * sigma));
  const std::vector kernel = BlurKernel(sigma, reach);
  return {BlurAndTranspose(BlurAndTranspose(shape, kernel), kernel), reach};
}

void DrawPathGlow(const PaintContext& context, const GlowMask& halo, POINT top_left, const PopoutGlow& glow,
                  COLORREF color) {
  if (glow.colour) color = context.theme.ApplyDisplayMode(glow.colour->color);
  DrawMask(context.dc, halo.mask, {top_left.x - halo.reach, top_left.y - halo.reach}, color,
           glow.colour ? glow.colour->alpha : 255);
}

void DrawTextGlow(const PaintContext& context, std::wstring_view text, const RECT& rect, const TextStyle& style,
                  const PopoutGlow& glow) {
  if (IsEmpty(rect)) return;
  const AlphaMask letters = MaskOfText(text, {Width(rect), Height(rect)}, style, GetTextCharacterExtra(context.dc));
  DrawPathGlow(context, MakeGlowMask(letters, glow, context.dpi), {rect.left, rect.top}, glow, style.color);
}

}  // namespace zorv::host
