/*
 * Sets a text with GDI on a spare surface, reads back how much ink each pixel got, and blends that
 * mask in the wanted colour through a PixelCanvas offered to the graphics device. Masks are
 * cropped to their ink and cached, so a repeated text skips GDI. Both entry points share this path
 * and differ in when they take a text and whether it shines.
 */
#include "host/render/gpu_text.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "host/render/gpu_recording.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"
#include "host/render/theme.h"

namespace zorv::host {
namespace {

struct TextSprite {
  RECT ink{};  // within the text's rectangle
  AlphaMask mask;
};

// How heavily GDI sets a text depends on its colour, so a mask is taken from a grey as bright as that.
struct Greys {
  // Green counts twice, so the brightness stays within 0 to 255: RGB(100, 0, 0) and RGB(0, 50, 0)
  // both give 25.
  explicit Greys(COLORREF color) : ink((GetRValue(color) + 2 * GetGValue(color) + GetBValue(color)) / 4) {
    constexpr int kLeastContrast = 48;
    paper = CurrentTheme().UsesDarkChrome() ? 0 : 255;
    // Ink too close to the paper would leave few steps of coverage, or none to divide by. Ink 240
    // on paper 255 differs by 15, so the paper becomes 0.
    if (std::abs(ink - paper) < kLeastContrast) paper = 255 - paper;
  }

  int ink, paper = 0;
};

TextSprite MakeTextSprite(std::wstring_view text, SIZE size, const TextStyle& style, Greys greys) {
  DibSurface surface;
  if (!surface.Ensure(size.cx, size.cy)) return {};
  const RECT whole = RectAt(0, 0, size.cx, size.cy);
  FillSolid(surface.Dc(), whole, RGB(greys.paper, greys.paper, greys.paper));
  DrawTextClippedRaw(surface.Dc(), text, whole, {style.font, RGB(greys.ink, greys.ink, greys.ink), style.format});
  const std::span<const std::uint32_t> pixels = surface.Pixels();
  const auto coverage = [&](int x, int y) {
    const int green = static_cast<BYTE>(pixels[y * size.cx + x] >> 8);
    // The signs cancel, so this works for dark ink on light paper and the reverse: with paper 255,
    // ink 55 and green 155, -100 * 255 / -200 gives 127.
    return static_cast<std::uint8_t>(std::clamp((green - greys.paper) * 255 / (greys.ink - greys.paper), 0, 255));
  };

  RECT ink{};
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      if (coverage(x, y) != 0) ink = Union(ink, RectAt(x, y, 1, 1));
    }
  }
  // The mask has its own origin at the corner of the ink, hence the shift when it is filled below.
  TextSprite sprite{ink, {Width(ink), Height(ink)}};
  for (int y = 0; y < Height(ink); ++y) {
    for (int x = 0; x < Width(ink); ++x) sprite.mask.Row(y)[x] = coverage(ink.left + x, ink.top + y);
  }
  return sprite;
}

const TextSprite& SpriteFor(std::wstring_view text, const RECT& rect, const TextStyle& style) {
  constexpr std::size_t kMostSprites = 2048;
  static std::unordered_map<std::string, TextSprite> cache;
  // The font's description, since its handle may be another font's tomorrow.
  struct {
    SIZE size;
    UINT format;
    // The greys stand in for the colour, so that colours of equal brightness share one mask. A
    // change of theme can change the paper, and with it the key.
    Greys greys;
    LOGFONTW font;
  } setting{{Width(rect), Height(rect)}, style.format, Greys(style.color), {}};
  GetObjectW(style.font, sizeof setting.font, &setting.font);
  // The setting has a fixed size and goes first, so the text's characters cannot be mistaken for
  // part of it.
  std::string key(reinterpret_cast<const char*>(&setting), sizeof setting);
  key.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));

  if (const auto found = cache.find(key); found != cache.end()) return found->second;
  // Clearing ends the life of every sprite handed out before, so a caller must be done with its
  // reference before it asks for another.
  if (cache.size() >= kMostSprites) cache.clear();
  return cache[std::move(key)] = MakeTextSprite(text, setting.size, style, setting.greys);
}

void RecordText(HDC dc, const TextSprite& sprite, const RECT& ink, COLORREF color, float light) {
  PixelCanvas canvas(dc, ink);
  canvas.OfferToGpu();
  canvas.SetLight(light);
  canvas.BlendMask(sprite.mask, {ink.left, ink.top}, color);
}

}  // namespace

bool OfferCoveringTextToGpu(HDC dc, std::wstring_view text, const RECT& rect, const TextStyle& style) {
  const GpuRecording* recording = GpuRecording::Of(dc);
  if (!recording || !recording->Covered().Overlaps(rect)) return false;
  const TextSprite& sprite = SpriteFor(text, rect, style);
  const RECT ink = Offset(sprite.ink, rect.left, rect.top);
  // The rectangle may touch a shape where the letters do not. Such a text is left to the caller.
  if (!recording->Covered().Overlaps(ink)) return false;
  RecordText(dc, sprite, ink, style.color, 0);
  return true;
}

bool OfferHdrTextToGpu(HDC dc, std::wstring_view text, const RECT& rect, const TextStyle& style) {
  if (!IsHdrCanvas(dc)) return false;
  const TextSprite& sprite = SpriteFor(text, rect, style);
  // No overlap is needed here: any text offered on an HDR canvas is taken, with full light.
  RecordText(dc, sprite, Offset(sprite.ink, rect.left, rect.top), style.color, 1);
  return true;
}

}  // namespace zorv::host
