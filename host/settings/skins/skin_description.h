// Reads the text of a skin.json. Only a bad format number, id or name refuses a skin; any other value that cannot be
// used is clamped or left at its default. Usable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/settings/skins/skin_style.h"

namespace zorv::host {

inline constexpr std::size_t kMaxSkinTextBytes = 256 << 10;

enum class SkinPictureFit : std::uint8_t { kFill = 0, kFit, kStretch, kTile };

struct SkinPicturePlacement {
  SkinPictureFit fit = SkinPictureFit::kFill;
  float opacity = 1;
  float width = 24, height = 18;
};

struct SkinPictureRef : SkinPicturePlacement {
  std::string file;  // passes IsValidSkinPictureName
};

// Texts are UTF-8. A new one is the classic skin.
struct SkinDescription : SkinStyle {
  std::string id = "classic";
  std::string name = "Classic";
  std::string author;
  std::string description = "The popout drawn in the application's own colours";
  std::string symbol = "rectangle.on.rectangle";
  std::string headerTitle;
  std::optional<SkinPictureRef> mask, logo, windowImage, headerImage;
};

inline SkinDescription DefaultSkinDescription() { return {}; }

enum class SkinParseStatus : std::uint8_t { kOk = 0, kNotJsonObject, kUnsupportedFormat, kInvalid };

struct SkinParseResult {
  SkinParseStatus status = SkinParseStatus::kInvalid;
  std::optional<std::int32_t> format = std::nullopt;
  std::optional<SkinDescription> description = std::nullopt;  // present exactly with kOk
};

SkinParseResult ParseSkinDescription(std::string_view text, bool pictures_allowed);

std::optional<PopoutColour> ParseSkinColour(std::string_view text);

// A plain file name: nothing that could leave the skin's folder or name a device or a data stream.
bool IsValidSkinPictureName(std::string_view name);

// Never splits a character.
std::string TruncateUtf8(std::string_view text, std::size_t max_bytes);

}  // namespace zorv::host
