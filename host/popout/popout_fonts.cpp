#include "host/popout/popout_fonts.h"

#include <algorithm>

#include "host/popout/skin_shape.h"
#include "host/render/gdi.h"
#include "host/render/ui_fonts.h"

namespace zorv::host {
namespace {

constexpr int kMostShrink = 2;

struct SlotRule {
  PopoutFont SkinStyle::* font;
  bool mayUseMenuFont;
};

constexpr SlotRule kSlotRules[] = {{&SkinStyle::titleFont, true},    {&SkinStyle::headingFont, true},
                                   {&SkinStyle::labelFont, true},    {&SkinStyle::rowFont, true},
                                   {&SkinStyle::rowValueFont, true}, {&SkinStyle::labelFont, false},
                                   {&SkinStyle::auxLineFont, false}, {&SkinStyle::valueFont, true}};

std::optional<LOGFONTW> MenuFontForDpi(int dpi) {
  NONCLIENTMETRICSW metrics{.cbSize = sizeof(metrics)};
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) return std::nullopt;
  return metrics.lfMenuFont.lfFaceName[0] != L'\0' ? std::optional(metrics.lfMenuFont) : std::nullopt;
}

}  // namespace

PopoutFonts::PopoutFonts(const PopoutSkin& skin, int dpi) : skin_(skin), dpi_(dpi) {
  if (skin.id == kConsoleSkinId || skin.id == kNativeSkinId) menu_font_ = MenuFontForDpi(dpi);
}

HFONT PopoutFonts::FittingFont(PopoutFontSlot slot, std::wstring_view text, int width) {
  FontKey key{slot, 0, false};
  // Only where the symbol face draws all of the text: it has no ideographs, which font linking adds to the slot's face.
  key.symbols = !FontHasGlyphs(Find(key), text) && FontHasGlyphs(Find({slot, 0, true}), text);
  while (key.shrink < kMostShrink && MeasureText(Find(key), text).cx > width) ++key.shrink;
  return Find(key);
}

SIZE PopoutFonts::PopoutCaptionSize() {
  if (!caption_size_) {
    const SIZE widest = MeasureText(GetPopoutFont(PopoutFontSlot::kLabel), L"TEMP");
    caption_size_ = SIZE{std::max<int>(ScaleForDpi(32, dpi_), widest.cx + ScaleForDpi(2, dpi_)),
                         std::max<int>(ScaleForDpi(12, dpi_), widest.cy)};
  }
  return *caption_size_;
}

HFONT PopoutFonts::Find(const FontKey& key) {
  const auto [entry, is_new] = fonts_.try_emplace(key);
  if (is_new) entry->second = Create(key);
  return entry->second ? entry->second.Get() : CreateUiFonts(dpi_).body;
}

platform::OwnedFont PopoutFonts::Create(const FontKey& key) const {
  const SlotRule& rule = kSlotRules[static_cast<int>(key.slot)];
  const PopoutFont& spec = skin_.*rule.font;
  LOGFONTW font{.lfHeight = -ScaleSkinLength(spec.size, dpi_),
                .lfCharSet = DEFAULT_CHARSET,
                .lfQuality = CLEARTYPE_QUALITY,
                .lfFaceName = L"Segoe UI"};
  if (spec.monospaced) {
    font.lfPitchAndFamily = FF_MODERN;
    std::ranges::copy(L"Cascadia Mono", font.lfFaceName);
  } else if (menu_font_ && rule.mayUseMenuFont) {
    font = *menu_font_;
  }
  if (key.symbols) {
    // Windows has it everywhere, with the arrows and signs that a text face may leave out.
    font.lfPitchAndFamily = 0;
    std::ranges::fill(font.lfFaceName, L'\0');
    std::ranges::copy(std::wstring_view(L"Segoe UI Symbol"), font.lfFaceName);
  }
  font.lfWeight = spec.weight;
  font.lfHeight += (font.lfHeight < 0 ? 1 : -1) * ScaleForDpi(key.shrink, dpi_);
  return platform::OwnedFont(CreateFontIndirectW(&font));
}

}  // namespace zorv::host
