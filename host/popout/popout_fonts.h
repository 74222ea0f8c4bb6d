// The fonts of one skin at one DPI, made when they are first needed. User-interface thread only.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "host/settings/skins/popout_skin.h"
#include "platform/owned.h"

namespace zorv::host {

enum class PopoutFontSlot { kTitle = 0, kHeading, kLabel, kRow, kRowValue, kAuxCaption, kAuxLine, kValue };

class PopoutFonts {
 public:
  PopoutFonts(const PopoutSkin& skin, int dpi);

  // Never null.
  HFONT GetPopoutFont(PopoutFontSlot slot) { return Find({slot, 0, false}); }
  // Up to two DIPs smaller, when the text would otherwise be cut short; and in the symbol face, when the slot's face
  // lacks one of its characters.
  HFONT FittingFont(PopoutFontSlot slot, std::wstring_view text, int width);

  // Holds the caption of any meter.
  SIZE PopoutCaptionSize();

 private:
  struct FontKey {
    PopoutFontSlot slot;
    int shrink;
    bool symbols;

    auto operator<=>(const FontKey&) const = default;
  };

  HFONT Find(const FontKey& key);
  platform::OwnedFont Create(const FontKey& key) const;

  const PopoutSkin& skin_;
  int dpi_;
  std::optional<LOGFONTW> menu_font_;  // which the skins that we ship write in
  std::map<FontKey, platform::OwnedFont> fonts_;
  std::optional<SIZE> caption_size_;
};

}  // namespace zorv::host
