// Decodes and draws the pictures of a skin. User-interface thread only.
#pragma once

#include <windows.h>

#include <map>
#include <optional>

#include "host/render/gdi.h"
#include "host/settings/skins/popout_skin.h"
#include "platform/owned.h"

namespace zorv::host {

// Knows a picture by its address, so it must go before the skins do.
class SkinPictureCache {
 public:
  // In the picture's own way of fitting, unless one is given. False when nothing was drawn.
  bool DrawSkinPicture(HDC dc, const RECT& rect, const SkinPicture& picture,
                       std::optional<SkinPictureFit> fit = std::nullopt);

  // The window's outline: the skin's shape, or the solid parts of its mask picture. Null when that would leave no
  // window at all.
  platform::OwnedRegion CreateSkinWindowRegion(const PopoutSkin& skin, SIZE size, int dpi);

 private:
  // Premultiplied. False for a picture that cannot be decoded.
  bool Render(const SkinPicture& picture, SkinPictureFit fit, SIZE size, DibSurface& target);

  std::map<const SkinPicture*, DibSurface> decoded_;
};

}  // namespace zorv::host
