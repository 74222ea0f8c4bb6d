// A skin as the popout draws it, with its pictures loaded, and the skins that are built in. Usable from any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/settings/skins/skin_description.h"
#include "host/settings/skins/skin_picture.h"

namespace zorv::host {

// The two that ship in the program's Skins folder.
inline constexpr std::string_view kConsoleSkinId = "com.zorv.console";
inline constexpr std::string_view kNativeSkinId = "com.zorv.wintaskman";
// Stored settings may still name the console skin so.
inline constexpr std::string_view kFormerConsoleSkinId = "com.zorv.console.two";

struct PopoutSkin : SkinStyle {
  std::string id;
  std::wstring name, author, description, headerTitle;
  std::optional<SkinPicture> mask, logo, windowImage, headerImage;
};

// Pictures need a folder. See LoadSkinPicture for `too_large`.
PopoutSkin ConvertSkinRecord(const SkinDescription& description,
                             const std::optional<std::wstring>& folder = std::nullopt, bool* too_large = nullptr);

const PopoutSkin& ClassicSkin();
// Stands in for the console skin in the light theme.
const PopoutSkin& LightConsoleSkin();

// Falls back to the console skin, then to the first, then to the classic one.
const PopoutSkin& FindSkin(std::span<const PopoutSkin> skins, std::string_view id);

}  // namespace zorv::host
