/*
 * Turns a parsed skin description into the form the popout draws, with texts widened and pictures
 * loaded, and supplies the built-in skins. The classic skin is the default description put through
 * that same conversion, and the light console skin is a recoloured copy of it. Both are made on
 * first call and live until the program ends, so references to them can be kept.
 */
#include "host/settings/skins/popout_skin.h"

#include <algorithm>

#include "platform/utf.h"

namespace zorv::host {

PopoutSkin ConvertSkinRecord(const SkinDescription& description, const std::optional<std::wstring>& folder,
                             bool* too_large) {
  using platform::Utf8ToWide;
  // The first initialiser fills the SkinStyle base, so just the style part of the description is
  // copied there.
  PopoutSkin skin{description,
                  description.id,
                  Utf8ToWide(description.name),
                  Utf8ToWide(description.author),
                  Utf8ToWide(description.description),
                  Utf8ToWide(description.headerTitle),
                  LoadSkinPicture(description.mask, folder, too_large),
                  LoadSkinPicture(description.logo, folder, too_large),
                  LoadSkinPicture(description.windowImage, folder, too_large),
                  LoadSkinPicture(description.headerImage, folder, too_large)};
  // A mask outline needs its picture. A skin converted without a folder never has one, so it
  // becomes a rectangle here.
  if (skin.shape == SkinShapeKind::kMask && !skin.mask) skin.shape = SkinShapeKind::kRectangle;
  return skin;
}

const PopoutSkin& ClassicSkin() {
  static const PopoutSkin classic = ConvertSkinRecord(DefaultSkinDescription());
  return classic;
}

const PopoutSkin& LightConsoleSkin() {
  static const PopoutSkin light = [] {
    PopoutSkin skin = ClassicSkin();
    skin.windowFill = skin.headerFill = skin.tileFill = SolidFill(SkinRgb(0xD9D9D9));
    skin.titleInk = skin.primaryInk = skin.controlInk = skin.badgeInk = SkinRgb(0x1C1C1C);
    skin.secondaryInk = skin.gripInk = SkinRgb(0x555555);
    skin.windowStroke = SkinRgb(0xA6A6A6);
    skin.tileStroke = SkinRgb(0xB7B7B7);
    return skin;
  }();
  return light;
}

const PopoutSkin& FindSkin(std::span<const PopoutSkin> skins, std::string_view id) {
  // The whole list is searched for the requested id before the console skin is tried. The result
  // may point into `skins`, so it is good only as long as that list is unchanged.
  for (const std::string_view wanted : {id == kFormerConsoleSkinId ? kConsoleSkinId : id, kConsoleSkinId}) {
    if (const auto found = std::ranges::find(skins, wanted, &PopoutSkin::id); found != skins.end()) return *found;
  }
  return skins.empty() ? ClassicSkin() : skins.front();
}

}  // namespace zorv::host
