#include "host/render/pixel_canvas.h"

#include <algorithm>

#include "host/render/rect.h"

namespace zorv::host {
namespace {

// In the pixels of the context's bitmap.
std::vector<RECT> ClipRectangles(HDC dc) {
  static const platform::OwnedRegion region(CreateRectRgn(0, 0, 0, 0));
  if (GetClipRgn(dc, region.Get()) != 1) return {};
  constexpr std::size_t kHeaderRects = sizeof(RGNDATAHEADER) / sizeof(RECT);
  // Room for the clip of a frame of many plots, so that one look usually does; a larger clip asks for its size.
  constexpr std::size_t kUsualRects = 32;
  std::vector<RECT> rects(kHeaderRects + kUsualRects);
  const auto read = [&] {
    const auto bytes = static_cast<DWORD>(rects.size() * sizeof(RECT));
    return GetRegionData(region.Get(), bytes, reinterpret_cast<RGNDATA*>(rects.data())) != 0;
  };
  if (!read()) {
    rects.resize(GetRegionData(region.Get(), 0, nullptr) / sizeof(RECT));
    if (rects.size() < kHeaderRects || !read()) return {};
  }
  const DWORD count = reinterpret_cast<const RGNDATAHEADER*>(rects.data())->nCount;
  if (count > rects.size() - kHeaderRects) return {};
  rects.resize(kHeaderRects + count);
  rects.erase(rects.begin(), rects.begin() + kHeaderRects);
  return rects;
}

}  // namespace

std::vector<RECT> VisibleParts(HDC dc, const RECT& rect) {
  RECT box{};
  std::vector<RECT> parts = GetClipBox(dc, &box) == COMPLEXREGION ? ClipRectangles(dc) : std::vector{box};
  for (RECT& part : parts) part = RectIndex::Common(part, rect);
  std::erase_if(parts, [](const RECT& part) { return IsEmpty(part); });
  return parts;
}

bool VisibleOnlyWithin(HDC dc, const RECT& rect, std::span<const RECT> within) {
  return std::ranges::all_of(VisibleParts(dc, rect), [&](const RECT& part) {
    return std::ranges::any_of(within, [&](const RECT& room) { return Encloses(room, part); });
  });
}

PixelCanvas::PixelCanvas(HDC dc, const RECT& clip) : dc_(dc) {
  RECT visible{};
  const int complexity = GetClipBox(dc, &visible);
  if (complexity == ERROR || !IntersectRect(&bounds_, &visible, &clip)) return;

  if (!AttachToBitmap()) {
    AttachToLayer();
  } else if (complexity == COMPLEXREGION) {
    for (RECT rect : ClipRectangles(dc)) {
      rect = Offset(rect, -origin_.x, -origin_.y);
      if (RECT area; IntersectRect(&area, &rect, &bounds_)) areas_.push_back(area);
    }
  } else if (!IsEmpty(bounds_)) {
    areas_ = {bounds_};
  }
  if (areas_.empty()) bounds_ = {};
  if (const GpuRecording* recording = GpuRecording::Of(dc); recording && recording->Covered().Overlaps(bounds_)) {
    OfferToGpu();
  }
}

PixelCanvas::PixelCanvas(const PixelCanvas& surface, const RECT& clip)
    : dc_(surface.dc_),
      pixels_(surface.pixels_),
      stride_(surface.stride_),
      origin_(surface.origin_),
      recording_(surface.recording_),
      light_(surface.light_) {
  for (const RECT& area : surface.areas_) {
    if (RECT part; IntersectRect(&part, &area, &clip)) areas_.push_back(part);
  }
  if (!areas_.empty()) IntersectRect(&bounds_, &surface.bounds_, &clip);
  if (const GpuRecording* recording = GpuRecording::Of(dc_); recording && recording->Covered().Overlaps(bounds_)) {
    OfferToGpu();
  }
}

GpuRecording* PixelCanvas::OfferToGpu() {
  if (recording_) return recording_;
  recording_ = GpuRecording::Of(dc_);
  if (!recording_) return nullptr;
  if (layer_.Dc() || origin_.x != 0 || origin_.y != 0) recording_->Spoil();  // shapes are in the back buffer's pixels
  for (const RECT& area : areas_) recording_->Cover(area);
  return recording_;
}

PixelCanvas::~PixelCanvas() {
  if (!layer_.Dc()) return;
  const auto [width, height] = layer_.Size();
  GdiAlphaBlend(dc_, bounds_.left, bounds_.top, width, height, layer_.Dc(), 0, 0, width, height,
                {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}

bool PixelCanvas::AttachToBitmap() {
  const std::optional<DibSurface::Bits> bitmap = DibSurface::SurfaceBits(GetCurrentObject(dc_, OBJ_BITMAP));
  if (!bitmap) return false;
  constexpr LONG kProbe = 1024;
  POINT probes[] = {{0, 0}, {kProbe, kProbe}};
  LPtoDP(dc_, probes, 2);
  const bool unscaled = probes[1].x - probes[0].x == kProbe && probes[1].y - probes[0].y == kProbe;
  if (!unscaled) return false;

  GdiFlush();
  pixels_ = bitmap->pixels;
  stride_ = bitmap->size.cx;
  origin_ = probes[0];
  const RECT whole = RectAt(-origin_.x, -origin_.y, bitmap->size.cx, bitmap->size.cy), wanted = bounds_;
  IntersectRect(&bounds_, &wanted, &whole);
  return true;
}

void PixelCanvas::AttachToLayer() {
  if (!layer_.Ensure(Width(bounds_), Height(bounds_))) return;
  pixels_ = layer_.Pixels().data();
  stride_ = Width(bounds_);
  origin_ = {-bounds_.left, -bounds_.top};
  areas_ = {bounds_};
}

void PixelCanvas::Fill(const RECT& rect, COLORREF color) {
  if (recording_) return Record({.colors = {color}}, rect);
  ForEachRow(rect,
             [pixel = OpaquePixel(color)](int, int, std::span<std::uint32_t> row) { std::ranges::fill(row, pixel); });
}

void PixelCanvas::FillColumns(int top, int bottom, std::span<const Column> columns, const Underlay& under) {
  constexpr int kRowsAhead = 2;
  constexpr std::size_t kCacheLine = 64;
  if (recording_) {
    for (const RECT& rect : under.rects) Fill(rect, under.color);
    for (const Column& column : columns) Fill({column.x, top, column.x + 1, bottom}, column.color);
    return;
  }
  RECT pass{};
  for (const RECT& rect : under.rects) pass = Union(pass, rect);
  if (!columns.empty()) {
    const auto [leftmost, rightmost] = std::ranges::minmax(columns, {}, &Column::x);
    pass = Union(pass, {leftmost.x, top, rightmost.x + 1, bottom});
  }
  struct Placed {
    int offset;  // from the left of the stretch
    std::uint32_t pixel;
  };
  std::vector<Placed> inside;  // the columns within the stretch of a row last seen
  inside.reserve(columns.size());
  int inside_left = 0, inside_right = -1;
  const std::uint32_t fill = OpaquePixel(under.color);
  ForEachRow(pass, [&](int y, int left, std::span<std::uint32_t> row) {
    const auto right = static_cast<int>(left + row.size());
    // Rows lie a page or more apart, where the processor does not foresee the next, and a plot is seldom still in its
    // cache from the frame before: asking for the row after next keeps the fill from waiting on each.
    if (y + kRowsAhead < std::min(pass.bottom, bounds_.bottom)) {
      const auto* ahead = reinterpret_cast<const char*>(row.data() + kRowsAhead * stride_);
      for (std::size_t byte = 0; byte < row.size_bytes(); byte += kCacheLine) __builtin_prefetch(ahead + byte, 1);
    }
    for (const RECT& rect : under.rects) {
      const int from = std::max<int>(rect.left, left), to = std::min<int>(rect.right, right);
      if (y >= rect.top && y < rect.bottom && from < to) std::ranges::fill(row.subspan(from - left, to - from), fill);
    }
    if (y < top || y >= bottom) return;
    if (left != inside_left || right != inside_right) {
      inside.clear();
      for (const Column& column : columns) {
        if (column.x >= left && column.x < right) inside.push_back({column.x - left, OpaquePixel(column.color)});
      }
      inside_left = left, inside_right = right;
    }
    for (const Placed& column : inside) row[column.offset] = column.pixel;
  });
}

void PixelCanvas::BlendMask(const AlphaMask& mask, POINT top_left, COLORREF color, float opacity) {
  BlendMaskPart(mask, {0, 0, mask.Width(), mask.Height()}, top_left, color, opacity);
}

void PixelCanvas::BlendMaskPart(const AlphaMask& mask, const RECT& part, POINT top_left, COLORREF color,
                                float opacity) {
  if (!(opacity > 0)) return;
  const POINT origin{top_left.x - part.left, top_left.y - part.top};  // where the whole mask's corner falls
  const RECT box = RectAt(top_left.x, top_left.y, Width(part), Height(part));
  if (recording_) return RecordMask(mask, origin, box, color, opacity);
  const std::uint32_t pixel = OpaquePixel(color);
  const auto scale = static_cast<std::uint32_t>(std::min(opacity, 1.0f) * 258);  // full coverage weighs 256
  ForEachRow(box, [&](int y, int left, std::span<std::uint32_t> row) {
    const std::uint8_t* coverage = &mask.Row(y - origin.y)[left - origin.x];
    for (std::uint32_t& under : row) under = BlendPixel(under, pixel, *coverage++ * scale >> 8);
  });
}

void PixelCanvas::RecordMask(const AlphaMask& mask, POINT mask_origin, const RECT& box, COLORREF color, float opacity) {
  const std::optional<POINT> place = recording_->Atlas().Place(mask);
  if (!place) return recording_->Spoil();
  Record({.place = {static_cast<float>(place->x - mask_origin.x), static_cast<float>(place->y - mask_origin.y)},
          .colors = {color},
          .kind = QuadKind::kSprite,
          .opacity = ShareToByte(opacity),
          .light = light_},
         box);
}

}  // namespace zorv::host
