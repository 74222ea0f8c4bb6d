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
  int shrink = 0;
  while (shrink < kMostShrink && MeasureText(Find(slot, shrink), text).cx > width) ++shrink;
  return Find(slot, shrink);
}

SIZE PopoutFonts::PopoutCaptionSize() {
  if (!caption_size_) {
    const SIZE widest = MeasureText(GetPopoutFont(PopoutFontSlot::kLabel), L"TEMP");
    caption_size_ = SIZE{std::max<int>(ScaleForDpi(32, dpi_), widest.cx + ScaleForDpi(2, dpi_)),
                         std::max<int>(ScaleForDpi(12, dpi_), widest.cy)};
  }
  return *caption_size_;
}

HFONT PopoutFonts::Find(PopoutFontSlot slot, int shrink) {
  const auto [entry, is_new] = fonts_.try_emplace({slot, shrink});
  if (is_new) entry->second = Create(slot, shrink);
  return entry->second ? entry->second.Get() : CreateUiFonts(dpi_).body;
}

platform::OwnedFont PopoutFonts::Create(PopoutFontSlot slot, int shrink) const {
  const SlotRule& rule = kSlotRules[static_cast<int>(slot)];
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
  font.lfWeight = spec.weight;
  font.lfHeight += (font.lfHeight < 0 ? 1 : -1) * ScaleForDpi(shrink, dpi_);
  return platform::OwnedFont(CreateFontIndirectW(&font));
}

}  // namespace zorv::host
