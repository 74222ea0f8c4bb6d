#include "host/popout/skin_picture_drawing.h"

#include <shlwapi.h>

#include <algorithm>

#include "host/popout/skin_shape.h"
#include "host/render/gdi_plus.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr int kBytesPerPixel = 4;

// Shares the surface's pixels.
Gdiplus::Bitmap BitmapOver(DibSurface& surface) {
  const auto [width, height] = surface.Size();
  return {width, height, width * kBytesPerPixel, PixelFormat32bppPARGB,
          reinterpret_cast<BYTE*>(surface.Pixels().data())};
}

// Leaves the surface empty on failure.
void Decode(const std::string& bytes, DibSurface& surface) {
  if (!IsSkinPictureSizeAcceptable(bytes)) return;
  platform::ComPtr<IStream> stream;
  stream.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
  if (!stream) return;
  Gdiplus::Bitmap bitmap(stream.Get());
  const int width = static_cast<int>(bitmap.GetWidth()), height = static_cast<int>(bitmap.GetHeight());
  if (!IsSkinPictureDimensionAcceptable(width, height) || !surface.Ensure(width, height)) return;

  const Gdiplus::Rect whole(0, 0, width, height);
  Gdiplus::BitmapData pixels{};
  pixels.Width = width;
  pixels.Height = height;
  pixels.Stride = width * kBytesPerPixel;
  pixels.PixelFormat = PixelFormat32bppPARGB;
  pixels.Scan0 = surface.Pixels().data();
  constexpr UINT kCopyOut = Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf;
  if (bitmap.LockBits(&whole, kCopyOut, PixelFormat32bppPARGB, &pixels) != Gdiplus::Ok) return surface.Release();
  bitmap.UnlockBits(&pixels);
}

void Tile(DibSurface& source, DibSurface& target) {
  const SIZE tile = source.Size(), size = target.Size();
  const std::span from = source.Pixels(), to = target.Pixels();
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) to[y * size.cx + x] = from[y % tile.cy * tile.cx + x % tile.cx];
  }
}

void Scale(DibSurface& source, SkinPictureFit fit, DibSurface& target) {
  const Gdiplus::RectF picture = ToGdiplusRect({0, 0, source.Size().cx, source.Size().cy});
  const Gdiplus::RectF room = ToGdiplusRect({0, 0, target.Size().cx, target.Size().cy});
  const auto centered = [](const Gdiplus::RectF& shape, const Gdiplus::RectF& within) {
    const float scale = std::min(within.Width / shape.Width, within.Height / shape.Height);
    const float width = shape.Width * scale, height = shape.Height * scale;
    return Gdiplus::RectF((within.Width - width) / 2, (within.Height - height) / 2, width, height);
  };
  const Gdiplus::RectF from = fit == SkinPictureFit::kFill ? centered(room, picture) : picture;
  const Gdiplus::RectF to = fit == SkinPictureFit::kFit ? centered(picture, room) : room;

  Gdiplus::Bitmap source_bitmap = BitmapOver(source), target_bitmap = BitmapOver(target);
  Gdiplus::Graphics graphics(&target_bitmap);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  Gdiplus::ImageAttributes edges;
  edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);  // or they would fade into what lies outside the picture
  graphics.DrawImage(&source_bitmap, to, from.X, from.Y, from.Width, from.Height, Gdiplus::UnitPixel, &edges);
}

AlphaMask AlphaOf(DibSurface& surface) {
  AlphaMask mask(surface.Size().cx, surface.Size().cy);
  const std::span pixels = surface.Pixels();
  for (int y = 0; y < mask.Height(); ++y) {
    std::ranges::transform(pixels.subspan(y * mask.Width(), mask.Width()), mask.Row(y).begin(),
                           [](std::uint32_t pixel) { return pixel >> 24; });
  }
  return mask;
}

}  // namespace

bool SkinPictureCache::DrawSkinPicture(HDC dc, const RECT& rect, const SkinPicture& picture,
                                       std::optional<SkinPictureFit> fit) {
  const int width = Width(rect), height = Height(rect);
  DibSurface fitted;
  return Render(picture, fit.value_or(picture.fit), {width, height}, fitted) &&
         GdiAlphaBlend(dc, rect.left, rect.top, width, height, fitted.Dc(), 0, 0, width, height,
                       {AC_SRC_OVER, 0, static_cast<BYTE>(std::lround(picture.opacity * 255)), AC_SRC_ALPHA});
}

platform::OwnedRegion SkinPictureCache::CreateSkinWindowRegion(const PopoutSkin& skin, SIZE size, int dpi) {
  DibSurface fitted;
  const bool masked = !SkinUsesShape(skin) && skin.mask && Render(*skin.mask, skin.mask->fit, size, fitted);
  platform::OwnedRegion region = RegionOfMask(
      masked ? AlphaOf(fitted) : FillOutline(BuildSkinShapePath({0, 0, size.cx, size.cy}, skin, dpi), size));
  RECT bounds{};
  if (GetRgnBox(region.Get(), &bounds) == NULLREGION) region.Reset();
  return region;
}

bool SkinPictureCache::Render(const SkinPicture& picture, SkinPictureFit fit, SIZE size, DibSurface& target) {
  const auto [entry, is_new] = decoded_.try_emplace(&picture);
  DibSurface& source = entry->second;
  if (is_new) Decode(picture.bytes, source);
  if (!source.Dc() || !target.Ensure(size.cx, size.cy)) return false;
  if (fit == SkinPictureFit::kTile) {
    Tile(source, target);
  } else {
    Scale(source, fit, target);
  }
  return true;
}

}  // namespace zorv::host
