// The pictures of a skin, held to size limits before any of their pixels are decoded. Usable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/settings/skins/skin_description.h"

namespace zorv::host {

struct SkinPicture : SkinPicturePlacement {
  std::string bytes;  // the file as it is
};

struct SkinPictureSize {
  std::int64_t width = 0, height = 0;
};

// Reads only the header.
std::optional<SkinPictureSize> DecodeSkinPicture(std::string_view bytes);

bool IsSkinPictureDimensionAcceptable(std::int64_t width, std::int64_t height);
bool IsSkinPictureSizeAcceptable(std::string_view bytes);

// Nothing for a picture that cannot be used. Sets `too_large`, if given, when its dimensions are the reason.
std::optional<SkinPicture> LoadSkinPicture(const std::optional<SkinPictureRef>& reference,
                                           const std::optional<std::wstring>& folder, bool* too_large);

}  // namespace zorv::host
