// The GDI that every painter uses: scoped state, fills, texts and off-screen surfaces.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/owned.h"

namespace zorv::host {

class PixelCanvas;

class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;
  ~ScopedSelect() { SelectObject(dc_, previous_); }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// Selects a font that lives as long as the program, such as those of UiFonts. With `keep`, for a context of the
// program's own that is painted again and again, the font stays selected for the next paint, since selecting a font
// costs some display drivers a look at their settings, every time; else the context gets its font back at the end.
class SelectedFont {
 public:
  SelectedFont(HDC dc, HFONT font, bool keep) {
    if (!keep) {
      restored_.emplace(dc, font);
    } else if (GetCurrentObject(dc, OBJ_FONT) != font) {
      SelectObject(dc, font);
    }
  }

 private:
  std::optional<ScopedSelect> restored_;
};

// Restores all of the context's state, its clip and origin included.
class ScopedDcState {
 public:
  explicit ScopedDcState(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
  ScopedDcState(HDC dc, const RECT& clip) : ScopedDcState(dc) {
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  }
  ScopedDcState(const ScopedDcState&) = delete;
  ScopedDcState& operator=(const ScopedDcState&) = delete;
  ~ScopedDcState() { RestoreDC(dc_, saved_); }

 private:
  HDC dc_;
  int saved_;
};

// Narrows the clip for a scope, then gives the clip back alone. A saved state is dearer: restoring it selects the
// DC's font, pen and brush anew, which costs some display drivers a look at their settings.
class ScopedClip {
 public:
  explicit ScopedClip(HDC dc);
  ScopedClip(HDC dc, const RECT& clip) : ScopedClip(dc) {
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  }
  ScopedClip(const ScopedClip&) = delete;
  ScopedClip& operator=(const ScopedClip&) = delete;
  ~ScopedClip() { SelectClipRgn(dc_, saved_.Get()); }

 private:
  HDC dc_;
  platform::OwnedRegion saved_;  // none while the DC had no clip
};

// A window's client area, or the screen for no window.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  enum Extent { kWithFrame };
  WindowDc(HWND window, Extent) : window_(window), dc_(GetWindowDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() { ReleaseDC(window_, dc_); }
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

class ScopedPaint {
 public:
  explicit ScopedPaint(HWND window) : window_(window) { BeginPaint(window, &paint_); }
  ScopedPaint(const ScopedPaint&) = delete;
  ScopedPaint& operator=(const ScopedPaint&) = delete;
  ~ScopedPaint() { EndPaint(window_, &paint_); }
  HDC Dc() const { return paint_.hdc; }
  const RECT& Area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
};

// A memory context over 32-bit top-down pixels.
class DibSurface {
 public:
  // Keeps the pixels when the size is unchanged. Null on failure or for an empty size.
  HDC Ensure(int width, int height);
  void Release();

  HDC Dc() const { return dc_.Get(); }
  SIZE Size() const { return size_; }
  std::span<std::uint32_t> Pixels();  // 0xAARRGGBB, rows without padding; flushes GDI first

  // Windows does not tell which way up a bitmap's rows lie, so only those of a surface can be written in place.
  struct Bits {
    std::uint32_t* pixels;
    SIZE size;
  };
  static std::optional<Bits> SurfaceBits(HGDIOBJ bitmap);

 private:
  static void DeleteSurfaceBitmap(HBITMAP bitmap);

  platform::Owned<HBITMAP, DeleteSurfaceBitmap> bitmap_;  // before the context, which must go first
  platform::OwnedDc dc_;
  std::uint32_t* pixels_ = nullptr;
  SIZE size_{};
};

// Drawing goes to a scratch surface with the target's coordinates, and reaches the target in one copy at the end.
class BufferedDc {
 public:
  BufferedDc(HDC target, const RECT& area);
  ~BufferedDc();
  HDC Get() const { return surface_.Dc() ? surface_.Dc() : target_; }

 private:
  HDC target_;
  RECT area_;
  DibSurface surface_;
};

// GDI+ runs for as long as one of these lives.
class GdiplusRuntime {
 public:
  GdiplusRuntime();
  GdiplusRuntime(const GdiplusRuntime&) = delete;
  GdiplusRuntime& operator=(const GdiplusRuntime&) = delete;
  ~GdiplusRuntime();

 private:
  ULONG_PTR token_ = 0;
};

// The union of the rectangles, made in one call.
platform::OwnedRegion RegionOfRects(std::span<const RECT> rects);

// These create no GDI object.
// The rectangles that make up a region, which are few for one that was built of invalidated rectangles.
std::vector<RECT> RegionRects(HRGN region);

void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void FrameSolid(HDC dc, const RECT& rect, COLORREF color, int thickness = 1);
// With smooth corners.
void FillRounded(HDC dc, const RECT& rect, int radius, COLORREF color);
void FrameRounded(HDC dc, const RECT& rect, int radius, COLORREF color, int thickness = 1);
// What FillRounded paints over whole: all but its corners. Nothing painted there before it can show.
std::array<RECT, 2> RoundedFillCore(const RECT& rect, int radius);
// FillRounded in two halves, for a painter that fills the core in a pass of its own: the same core, cut into parts
// that do not overlap, and then the corners alone.
std::array<RECT, 3> RoundedFillParts(const RECT& rect, int radius);
void FillRoundedCorners(HDC dc, const RECT& rect, int radius, COLORREF color);
// The same, straight into the pixels of a canvas that the graphics device does not draw on.
void FrameRounded(PixelCanvas& canvas, const RECT& rect, int radius, COLORREF color, int thickness = 1);
void FillRoundedCorners(PixelCanvas& canvas, const RECT& rect, int radius, COLORREF color);
// All that FrameRounded can touch: its four sides and four corners.
std::array<RECT, 8> RoundedFrameParts(const RECT& rect, int radius, int thickness = 1);

inline constexpr UINT kLineLeft = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
inline constexpr UINT kLineCenter = kLineLeft | DT_CENTER;
inline constexpr UINT kLineRight = kLineLeft | DT_RIGHT;

struct TextStyle {
  HFONT font;
  COLORREF color;
  UINT format = kLineLeft;
};

// On a transparent background. The first translates the text; the second is for names, values and whatever has
// been translated already.
void DrawTextClipped(HDC dc, std::wstring_view english, const RECT& rect, const TextStyle& style);
void DrawTextClippedRaw(HDC dc, std::wstring_view text, const RECT& rect, const TextStyle& style);

// Around every pixel that DrawTextClippedRaw can change when it draws `text` in a rect of size `box`, whatever the
// text's colour and whatever lies under it; counted from the rect's top left, and empty when the text shows nothing.
RECT TextInk(HFONT font, std::wstring_view text, SIZE box, UINT format);

// On one line, or wrapped to `width` when the format has DT_WORDBREAK.
SIZE MeasureText(HFONT font, std::wstring_view text, int width = 0, UINT format = DT_SINGLELINE | DT_NOPREFIX);
// Whether the font draws every character of the text as itself, rather than as a box.
bool FontHasGlyphs(HFONT font, std::wstring_view text);
SIZE MeasureTranslatedText(HFONT font, std::wstring_view english, int width = 0,
                           UINT format = DT_SINGLELINE | DT_NOPREFIX);

}  // namespace zorv::host
