/*
 * Paints fills, frames and text through GDI and manages the off-screen surfaces behind them.
 * Square shapes come down to FillSolid, while rounded ones are cut into plain rectangles plus four
 * corners blended from a cached mask. Fills, corners and text each have a second path for a DC
 * whose shapes are recorded for the graphics device. DibSurface enters its bitmaps in a
 * process-wide table under a lock, where SurfaceBits looks up the pixels behind a handle. TextInk
 * joins the two halves: it draws text into a scratch surface and scans the result.
 */
#include "host/render/gdi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "host/render/alpha_mask.h"
#include "host/render/gpu_text.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

struct SurfaceBitmaps {
  std::mutex mutex;
  // Keyed by the bitmap's handle. An entry lives from DibSurface::Ensure to DeleteSurfaceBitmap,
  // and its pixel pointer is good for just as long.
  std::map<HGDIOBJ, DibSurface::Bits> handles;
};

// Never destroyed, because static surfaces end at any point of the program's exit.
SurfaceBitmaps& LiveSurfaceBitmaps() {
  [[clang::no_destroy]] static SurfaceBitmaps bitmaps;
  return bitmaps;
}

// A ring whose quarters are the four corners. One as thick as its radius is a disc.
const AlphaMask& CornerMask(int radius, int thickness) {
  constexpr std::size_t kMostMasks = 128;
  static std::map<std::pair<int, int>, AlphaMask> masks;
  // Clearing ends every reference handed out before, so a caller must be done with its mask before
  // it asks for another.
  if (masks.size() > kMostMasks) masks.clear();
  const auto [entry, is_new] = masks.try_emplace({radius, thickness}, 2 * radius, 2 * radius);
  if (is_new) {
    const float r = radius, width = thickness;
    if (thickness >= radius) {
      entry->second.FillCircle({r, r}, r);
    } else {
      // The stroke is centred on its path, so the path lies half a width inside the rim. Radius 8
      // and thickness 2 give a 16 by 16 mask with the path at 7, covering 6 to 8.
      entry->second.StrokeArc({r, r}, r - width / 2, 0, 360, width);
    }
  }
  return entry->second;
}

// Calls `draw(part, at)` for each corner of `rect`: the quarter of a corner mask that it takes, and where that goes.
template <typename Draw>
void ForEachCorner(const RECT& rect, int radius, Draw draw) {
  for (const bool bottom : {false, true}) {
    for (const bool right : {false, true}) {
      // For radius 8 in a rect from (0, 0) to (100, 40), the bottom right corner takes the mask's
      // quarter at (8, 8) and puts it at (92, 32).
      draw(RectAt(right ? radius : 0, bottom ? radius : 0, radius, radius),
           POINT{right ? rect.right - radius : rect.left, bottom ? rect.bottom - radius : rect.top});
    }
  }
}

void DrawCorners(PixelCanvas& canvas, const RECT& rect, int radius, int thickness, COLORREF color) {
  const AlphaMask& mask = CornerMask(radius, thickness);
  ForEachCorner(rect, radius, [&](const RECT& part, POINT at) { canvas.BlendMaskPart(mask, part, at, color); });
}

void DrawCorners(HDC dc, const RECT& rect, int radius, int thickness, COLORREF color) {
  if (!GpuRecording::Of(dc)) {
    // Without a recording, one canvas over the whole rect serves all four corners.
    PixelCanvas around(dc, rect);
    return DrawCorners(around, rect, radius, thickness, color);
  }
  // Where the graphics device draws some shapes, each corner is offered to it on its own, as any mask is.
  const AlphaMask& mask = CornerMask(radius, thickness);
  ForEachCorner(rect, radius, [&](const RECT& part, POINT at) { DrawMaskPart(dc, mask, part, at, color); });
}

// The four sides, each stopping `gap` short of the corners.
void DrawSides(HDC dc, const RECT& rect, int gap, int thickness, COLORREF color) {
  RECT across = Inset(rect, gap, 0), down = Inset(rect, 0, gap);
  FillSolid(dc, TakeTop(across, thickness), color);
  FillSolid(dc, TakeBottom(across, thickness), color);
  FillSolid(dc, TakeLeft(down, thickness), color);
  FillSolid(dc, TakeRight(down, thickness), color);
}

// Only those parts, so that what plain GDI draws on the rest stays in sight.
void FillOverRecordedShapes(HDC dc, const RECT& rect, COLORREF color) {
  GpuRecording* recording = GpuRecording::Of(dc);
  // Where no recorded shape lies under the rect, the plain GDI fill made by FillSolid is enough.
  if (!recording || !recording->Covered().Overlaps(rect)) return;
  const std::vector<RECT> clip = VisibleParts(dc, rect);
  recording->Covered().FindOverlap(rect, [&](const RECT& part) {
    recording->Add({.colors = {color}}, part, clip);
    return false;
  });
}

// Halving keeps opposite corners from overlapping: radius 8 in a rect of 20 by 9 becomes 4. The
// result is negative for a negative radius or an inverted rect, so callers clamp it or test it.
int FittingRadius(const RECT& rect, int radius) { return std::min({radius, Width(rect) / 2, Height(rect) / 2}); }

}  // namespace

// GetClipRgn copies into a region that must exist already, hence the empty one made first. It
// returns 1 when the DC has a clip; otherwise the region is dropped, and the destructor's
// SelectClipRgn with null removes whatever clip the scope added.
ScopedClip::ScopedClip(HDC dc) : dc_(dc), saved_(CreateRectRgn(0, 0, 0, 0)) {
  if (saved_ && GetClipRgn(dc, saved_.Get()) != 1) saved_.Reset();
}

HDC DibSurface::Ensure(int width, int height) {
  // A context is present only when the whole setup succeeded, so this test also vouches for the
  // bitmap and the pixel pointer. Any other size discards the old pixels, even if the new surface
  // then fails.
  if (dc_ && size_.cx == width && size_.cy == height) return Dc();
  Release();
  if (width <= 0 || height <= 0) return nullptr;

  const BITMAPINFO format{.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                                        .biWidth = width,
                                        .biHeight = -height,
                                        .biPlanes = 1,
                                        .biBitCount = 32,
                                        .biCompression = BI_RGB}};
  void* pixels = nullptr;
  bitmap_.Reset(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &pixels, nullptr, 0));
  if (bitmap_) dc_.Reset(CreateCompatibleDC(nullptr));
  if (!dc_) {
    Release();
    return nullptr;
  }
  SelectObject(Dc(), bitmap_.Get());
  pixels_ = static_cast<std::uint32_t*>(pixels);
  size_ = {width, height};
  const std::lock_guard lock(LiveSurfaceBitmaps().mutex);
  // emplace would leave an old entry under the same handle value in place; DeleteSurfaceBitmap
  // removes entries so that a reused handle gets its new pixels.
  LiveSurfaceBitmaps().handles.emplace(bitmap_.Get(), Bits{pixels_, size_});
  return Dc();
}

// The lock covers the lookup alone. The returned pointer dangles once the owning surface is
// released or resized, so the caller must keep that surface as it is while writing.
std::optional<DibSurface::Bits> DibSurface::SurfaceBits(HGDIOBJ bitmap) {
  const std::lock_guard lock(LiveSurfaceBitmaps().mutex);
  const auto found = LiveSurfaceBitmaps().handles.find(bitmap);
  if (found == LiveSurfaceBitmaps().handles.end()) return std::nullopt;
  return found->second;
}

void DibSurface::DeleteSurfaceBitmap(HBITMAP bitmap) {
  // Held across both steps, so that no lookup can find the pixels of a deleted bitmap, nor those
  // of an old one under a handle value that Windows has given out again.
  const std::lock_guard lock(LiveSurfaceBitmaps().mutex);
  LiveSurfaceBitmaps().handles.erase(bitmap);
  DeleteObject(bitmap);
}

void DibSurface::Release() {
  // GDI does not delete a bitmap that is still selected into a context, so the context goes first.
  dc_.Reset();
  bitmap_.Reset();
  pixels_ = nullptr;
  size_ = {};
}

std::span<std::uint32_t> DibSurface::Pixels() {
  // GDI may hold drawing calls back in a batch; without the flush, the memory could lack the
  // latest ones. The span ends with the next Release or change of size.
  GdiFlush();
  return {pixels_, dc_ ? static_cast<std::size_t>(size_.cx) * size_.cy : 0};
}

BufferedDc::BufferedDc(HDC target, const RECT& area) : target_(target), area_(area) {
  // The shifted origin lets painters keep the target's coordinates: with an area starting at (100,
  // 40), a point at (110, 45) lands on pixel (10, 5). If the surface fails, Get hands out the
  // target and drawing goes there directly.
  if (HDC dc = surface_.Ensure(Width(area), Height(area))) SetViewportOrgEx(dc, -area.left, -area.top, nullptr);
}

BufferedDc::~BufferedDc() {
  if (!surface_.Dc()) return;
  // The source uses the same coordinates because the origin is still shifted. The whole area is
  // copied, so a painter must cover all of it: the scratch surface does not start with the
  // target's picture.
  BitBlt(target_, area_.left, area_.top, Width(area_), Height(area_), surface_.Dc(), area_.left, area_.top, SRCCOPY);
}

platform::OwnedRegion RegionOfRects(std::span<const RECT> rects) {
  // The header takes the room of whole rectangles, and they follow it directly.
  constexpr std::size_t kHeaderRects = sizeof(RGNDATAHEADER) / sizeof(RECT);
  static_assert(sizeof(RGNDATAHEADER) % sizeof(RECT) == 0);
  std::vector<RECT> data(kHeaderRects);
  RECT bound{};
  for (const RECT& rect : rects) {
    if (IsEmpty(rect)) continue;
    data.push_back(rect);
    bound = Union(bound, rect);
  }
  const RGNDATAHEADER header{.dwSize = sizeof(header),
                             .iType = RDH_RECTANGLES,
                             .nCount = static_cast<DWORD>(data.size() - kHeaderRects),
                             .rcBound = bound};
  // Written last, since the count and the bound are known only after empty rectangles are left
  // out. With a 32-byte header and 16-byte rectangles, three inputs of which one is empty give
  // four elements: two of header and two counted.
  std::memcpy(data.data(), &header, sizeof(header));
  return platform::OwnedRegion(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size() * sizeof(RECT)),
                                               reinterpret_cast<const RGNDATA*>(data.data())));
}

std::vector<RECT> RegionRects(HRGN region) {
  // The first call asks for the size in bytes, the second fills the buffer. A failure of either
  // yields an empty list, which a caller cannot tell from an empty region.
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (size == 0) return {};
  std::vector<std::byte> data(size);
  auto* const header = reinterpret_cast<RGNDATA*>(data.data());
  if (GetRegionData(region, size, header) == 0) return {};
  const auto* const first = reinterpret_cast<const RECT*>(header->Buffer);
  return {first, first + header->rdh.nCount};
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  if (IsEmpty(rect)) return;
  // The stock DC brush takes its colour from the context, so no brush is created or deleted per
  // fill. The context keeps this colour afterwards.
  SetDCBrushColor(dc, color);
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  FillOverRecordedShapes(dc, rect, color);
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color, int thickness) { DrawSides(dc, rect, 0, thickness, color); }

void FillRounded(HDC dc, const RECT& rect, int radius, COLORREF color) {
  for (const RECT& part : RoundedFillParts(rect, radius)) FillSolid(dc, part, color);
  // Smooth edges are blended with what is already there, so the background must be painted before
  // this call.
  FillRoundedCorners(dc, rect, radius, color);
}

std::array<RECT, 3> RoundedFillParts(const RECT& rect, int radius) {
  radius = std::max(FittingRadius(rect, radius), 0);
  RECT sides = Inset(rect, 0, radius);
  // A full-height middle and two shorter side strips. For (0, 0, 100, 40) and radius 8 they are
  // (8, 0, 92, 40), (0, 8, 8, 32) and (92, 8, 100, 32).
  return {Inset(rect, radius, 0), TakeLeft(sides, radius), TakeRight(sides, radius)};
}

void FillRoundedCorners(HDC dc, const RECT& rect, int radius, COLORREF color) {
  radius = FittingRadius(rect, radius);
  if (radius > 0) DrawCorners(dc, rect, radius, radius, color);
}

void FillRoundedCorners(PixelCanvas& canvas, const RECT& rect, int radius, COLORREF color) {
  radius = FittingRadius(rect, radius);
  if (radius > 0) DrawCorners(canvas, rect, radius, radius, color);
}

void FrameRounded(HDC dc, const RECT& rect, int radius, COLORREF color, int thickness) {
  // Around a part that is painted again alone, the clip may leave nothing of it.
  const auto visible = [dc](const RECT& part) { return !IsEmpty(part) && RectVisible(dc, &part); };
  if (std::ranges::none_of(RoundedFrameParts(rect, radius, thickness), visible)) return;
  radius = FittingRadius(rect, radius);
  // A ring cannot be thicker than its radius, so radius 3 with thickness 4 becomes a square frame.
  // RoundedFrameParts applies the same rule, and the two must agree for its parts to cover what is
  // drawn here.
  if (radius < thickness) return FrameSolid(dc, rect, color, thickness);
  DrawSides(dc, rect, radius, thickness, color);
  DrawCorners(dc, rect, radius, thickness, color);
}

void FrameRounded(PixelCanvas& canvas, const RECT& rect, int radius, COLORREF color, int thickness) {
  const std::array<RECT, 8> parts = RoundedFrameParts(rect, radius, thickness);
  // Relies on RoundedFrameParts listing the four sides first. When the radius is below the
  // thickness, these sides already meet in the corners and no mask is needed.
  for (const RECT& side : std::span(parts).first(4)) canvas.Fill(side, color);
  if (radius = FittingRadius(rect, radius); radius >= thickness) DrawCorners(canvas, rect, radius, thickness, color);
}

std::array<RECT, 2> RoundedFillCore(const RECT& rect, int radius) {
  radius = std::max(FittingRadius(rect, radius), 0);
  // Two bands that cross and overlap in the middle, unlike RoundedFillParts, so they suit a test
  // of coverage better than a fill in separate pieces.
  return {Inset(rect, radius, 0), Inset(rect, 0, radius)};
}

std::array<RECT, 8> RoundedFrameParts(const RECT& rect, int radius, int thickness) {
  radius = FittingRadius(rect, radius);
  const int corner = radius < thickness ? 0 : radius;
  RECT across = Inset(rect, corner, 0), down = Inset(rect, 0, corner);
  return {TakeTop(across, thickness),
          TakeBottom(across, thickness),
          TakeLeft(down, thickness),
          TakeRight(down, thickness),
          RectAt(rect.left, rect.top, corner, corner),
          RectAt(rect.right - corner, rect.top, corner, corner),
          RectAt(rect.left, rect.bottom - corner, corner, corner),
          RectAt(rect.right - corner, rect.bottom - corner, corner, corner)};
}

void DrawTextClipped(HDC dc, std::wstring_view english, const RECT& rect, const TextStyle& style) {
  DrawTextClippedRaw(dc, TranslateText(english), rect, style);
}

void DrawTextClippedRaw(HDC dc, std::wstring_view text, const RECT& rect, const TextStyle& style) {
  if (text.empty()) return;
  // With DT_NOCLIP the text may reach beyond the rect, so an empty or hidden rect does not prove
  // that nothing would show.
  if (!(style.format & DT_NOCLIP) && (IsEmpty(rect) || !RectVisible(dc, &rect))) return;
  if (OfferCoveringTextToGpu(dc, text, rect, style)) return;
  // Selecting a font costs some display drivers a look at their settings, each time; a painter that draws many
  // labels in one font selects it once around them.
  std::optional<ScopedSelect> font;
  if (GetCurrentObject(dc, OBJ_FONT) != style.font) font.emplace(dc, style.font);
  SetTextColor(dc, style.color);
  SetBkMode(dc, TRANSPARENT);
  RECT bounds = rect;
  // The length is passed because a view need not end in a null character. The text colour and
  // background mode stay set in the context.
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &bounds, style.format);
}

RECT TextInk(HFONT font, std::wstring_view text, SIZE box, UINT format) {
  const RECT whole = RectAt(0, 0, box.cx, box.cy);
  if (text.empty() || IsEmpty(whole)) return {};
  LOGFONTW face{};
  // Whenever the ink cannot be found out, the whole box is returned: too large an answer still
  // covers every pixel, and it is not cached.
  if (!GetObjectW(font, sizeof face, &face)) return whole;
  // A font handle can be deleted and its value given to another font: the font is known by what it is.
  using Key = std::tuple<std::string, std::wstring, LONG, LONG, UINT>;
  constexpr std::size_t kMostTexts = 256;
  static std::map<Key, RECT> known;
  Key key{std::string(reinterpret_cast<const char*>(&face), sizeof face), std::wstring(text), box.cx, box.cy, format};
  if (const auto found = known.find(key); found != known.end()) return found->second;

  // White on black, a pixel that the text covers at all is no longer black, however little.
  DibSurface scratch;
  const HDC dc = scratch.Ensure(box.cx, box.cy);
  if (!dc) return whole;
  FillSolid(dc, whole, RGB(0, 0, 0));
  DrawTextClippedRaw(dc, text, whole, {font, RGB(255, 255, 255), format});
  const std::span<const std::uint32_t> pixels = scratch.Pixels();
  // Starts inside out, so that the first lit pixel sets all sides and a blank text stays empty.
  // Ink in columns 3 to 10 and rows 5 to 14 gives (3, 5, 11, 15), right and bottom being
  // exclusive.
  RECT ink{box.cx, box.cy, 0, 0};
  for (int y = 0; y < box.cy; ++y) {
    for (int x = 0; x < box.cx; ++x) {
      if ((pixels[static_cast<std::size_t>(y) * box.cx + x] & 0xFFFFFF) == 0) continue;
      // Rows are scanned downwards, so the latest lit row is the lowest and needs no maximum.
      ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1), y + 1};
    }
  }
  if (IsEmpty(ink)) ink = {};
  if (known.size() >= kMostTexts) known.clear();
  known.emplace(std::move(key), ink);
  return ink;
}

SIZE MeasureText(HFONT font, std::wstring_view text, int width, UINT format) {
  static const platform::OwnedDc dc(CreateCompatibleDC(nullptr));
  // Empty text measures 0 by 0, without even the height of a line.
  if (text.empty()) return {};
  const ScopedSelect selected(dc.Get(), font);
  RECT bounds{0, 0, width, 0};
  // These flags shorten or place text within a given rectangle; they are removed so that the text
  // is measured at its full extent.
  constexpr UINT kPlacement = DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS | DT_VCENTER | DT_BOTTOM;
  DrawTextW(dc.Get(), text.data(), static_cast<int>(text.size()), &bounds, (format & ~kPlacement) | DT_CALCRECT);
  return {Width(bounds), Height(bounds)};
}

bool FontHasGlyphs(HFONT font, std::wstring_view text) {
  static const platform::OwnedDc dc(CreateCompatibleDC(nullptr));
  // Every face has the ASCII characters, which most texts are made of.
  if (std::ranges::all_of(text, [](wchar_t character) { return character < 0x80; })) return true;
  std::vector<WORD> glyphs(text.size());
  const ScopedSelect selected(dc.Get(), font);
  if (GetGlyphIndicesW(dc.Get(), text.data(), static_cast<int>(text.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
    return true;  // nothing better is known
  }
  // GetGlyphIndicesW marks a character that the font lacks with 0xFFFF, as the flag above
  // requests.
  return std::ranges::find(glyphs, WORD{0xFFFF}) == glyphs.end();
}

SIZE MeasureTranslatedText(HFONT font, std::wstring_view english, int width, UINT format) {
  // Measures the translation, as DrawTextClipped draws it, since its length can differ from that
  // of the English text.
  return MeasureText(font, TranslateText(english), width, format);
}

}  // namespace zorv::host
