/*
 * Makes the interface's GDI fonts and keeps them for the life of the process. CreateUiFonts()
 * builds one FontSet for each pair of DPI and title face and returns the same set on later calls;
 * GetDisplayFont() has a cache of its own for free heights. Both begin with the system's message
 * font and change its face only where the wanted one is available. Nothing is evicted, so a handle
 * that was given out stays usable.
 */
#include "host/render/ui_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/translation.h"
#include "resources/embedded.h"

namespace zorv::host {
namespace {

constexpr wchar_t kMichroma[] = L"Michroma";
constexpr wchar_t kSystemDisplayFace[] = L"Segoe UI Variable Display";

// Affects the fonts of CreateUiFonts(); GetDisplayFont() does not look at it.
bool michroma_chosen = true;

// The font stays loaded, privately, until the process ends.
bool HasMichroma() {
  // Runs once, so a failed load is remembered too and not tried again.
  static const bool loaded = [] {
    const std::span font = resources::MichromaFont();
    DWORD faces = 0;
    return !font.empty() && AddFontMemResourceEx(const_cast<unsigned char*>(font.data()), font.size(), nullptr, &faces);
  }();
  return loaded;
}

// It has no Chinese characters, and Windows links no other font to a private one.
bool CanUseMichroma() { return !IsUiLanguageChinese() && HasMichroma(); }

LOGFONTW WithFace(LOGFONTW font, const wchar_t* face) {
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  return font;
}

// Windows 10 lacks it, and would put an unrelated face in its place.
bool HasSystemDisplayFace() {
  static const bool installed = [] {
    LOGFONTW wanted = WithFace({.lfCharSet = DEFAULT_CHARSET}, kSystemDisplayFace);
    bool found = false;
    const auto note = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM flag) {
      *reinterpret_cast<bool*>(flag) = true;
      return 0;
    };
    EnumFontFamiliesExW(WindowDc(nullptr).Get(), &wanted, note, reinterpret_cast<LPARAM>(&found), 0);
    return found;
  }();
  return installed;
}

LOGFONTW MessageFont(int dpi) {
  NONCLIENTMETRICSW metrics{.cbSize = sizeof(metrics)};
  if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi))
    return metrics.lfMessageFont;
  return WithFace({.lfCharSet = DEFAULT_CHARSET}, L"Segoe UI");
}

LOGFONTW Sized(LOGFONTW font, int height, int weight = FW_NORMAL) {
  // A negative height measures the characters without their internal leading; zero would make GDI
  // choose a height by itself, hence the minimum of 1.
  font.lfHeight = -std::max(height, 1);
  font.lfWidth = 0;
  font.lfWeight = weight;
  return font;
}

class FontSet {
 public:
  FontSet(int dpi, bool michroma) {
    const LOGFONTW message = MessageFont(dpi);
    const LOGFONTW display = HasSystemDisplayFace() ? WithFace(message, kSystemDisplayFace) : message;
    const LOGFONTW title = michroma ? WithFace(message, kMichroma) : display;
    const int title_weight = michroma ? FW_NORMAL : FW_SEMIBOLD;
    const int body = ScaleForDpi(12, dpi);
    // Eight points in pixels, a floor for the small font: at 96 DPI it is 11, which beats four
    // fifths of a 12-pixel body, 10.
    const int eight_points = MulDiv(8, dpi, 72);

    // Has to come first: the link font is derived from it, and Keep() falls back on it when a
    // later font cannot be made.
    fonts_.body = Make(Sized(message, body));
    fonts_.bodyStrong = Make(Sized(message, body, FW_SEMIBOLD));
    fonts_.body85 = Make(Sized(message, MulDiv(body, 85, 100)));
    fonts_.body70 = Make(Sized(message, MulDiv(body, 70, 100)));
    fonts_.small = Make(Sized(message, std::max(MulDiv(body, 4, 5), eight_points)));
    fonts_.link = Keep(CreateUnderlinedFont(fonts_.body));
    fonts_.subtitle = Make(Sized(message, body * 3 / 2, FW_SEMIBOLD));
    fonts_.heading = Make(Sized(display, ScaleForDpi(20, dpi), FW_SEMIBOLD));
    fonts_.title = Make(Sized(title, ScaleForDpi(26, dpi), title_weight));
    fonts_.smallTitle = Make(Sized(title, ScaleForDpi(13, dpi), title_weight));
    fonts_.bodyMetrics = TextMetricsOf(fonts_.body);
    fonts_.titleMetrics = TextMetricsOf(fonts_.title);
    fonts_.smallTitleMetrics = TextMetricsOf(fonts_.smallTitle);
  }

  const UiFonts& Fonts() const { return fonts_; }

 private:
  HFONT Make(const LOGFONTW& font) { return Keep(platform::OwnedFont(CreateFontIndirectW(&font))); }
  HFONT Keep(platform::OwnedFont font) {
    if (font) return owned_.emplace_back(std::move(font)).Get();
    return fonts_.body ? fonts_.body : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }

  std::vector<platform::OwnedFont> owned_;
  UiFonts fonts_;
};

struct DisplayFont {
  int height;
  int weight;
  BYTE quality;
  bool michroma;
  platform::OwnedFont font;
};

}  // namespace

const UiFonts& CreateUiFonts(int dpi) {
  static std::map<std::pair<int, bool>, FontSet> sets;
  // The language counts as well as the choice, so after a change of either a new call may return
  // another set, while the earlier one lives on.
  const bool michroma = michroma_chosen && CanUseMichroma();
  return sets.try_emplace({dpi, michroma}, dpi, michroma).first->second.Fonts();
}

void SetApplicationFont(std::string_view name) { michroma_chosen = name == "Michroma"; }

HFONT GetDisplayFont(int height, int weight, BYTE quality) {
  // Resizing a window asks for every height in turn; past this many, the nearest has to do.
  constexpr std::size_t kMostFonts = 32;
  static std::vector<DisplayFont> cache;
  height = std::max(height, 1);
  const bool michroma = CanUseMichroma();

  const DisplayFont* nearest = nullptr;
  for (const DisplayFont& entry : cache) {
    // Only the height may differ from the request; a wrong weight, quality or face does not stand
    // in.
    if (entry.weight != weight || entry.quality != quality || entry.michroma != michroma) continue;
    if (!nearest || std::abs(entry.height - height) < std::abs(nearest->height - height)) nearest = &entry;
  }
  // With 32 entries held, one of 40 pixels serves a request for 43 if no other is closer. A
  // combination of weight, quality and face not met before still gets a font of its own, so the
  // cache can pass the limit.
  if (nearest && (nearest->height == height || cache.size() >= kMostFonts)) return nearest->font.Get();

  // The height is in pixels already, so the DPI given here does not scale it; Sized() overwrites
  // the height that came with the font.
  LOGFONTW description = Sized(MessageFont(USER_DEFAULT_SCREEN_DPI), height, weight);
  description.lfQuality = quality;
  if (michroma) description = WithFace(description, kMichroma);
  platform::OwnedFont font(CreateFontIndirectW(&description));
  if (!font) return CreateUiFonts(WindowDpi(nullptr)).body;
  // Hands out the handle and no reference to the entry, because a later emplace_back() may move
  // the entries.
  return cache.emplace_back(height, weight, quality, michroma, std::move(font)).font.Get();
}

HFONT SelectFittingFont(const UiFonts& fonts, std::wstring_view text, int width) {
  return SelectFittingFont(fonts, std::span(&text, 1), width);
}

HFONT SelectFittingFont(const UiFonts& fonts, std::span<const std::wstring_view> texts, int width) {
  // An empty list of texts fits at once and gets the body font.
  for (HFONT font : {fonts.body, fonts.body85}) {
    if (std::ranges::all_of(texts, [&](std::wstring_view text) { return MeasureText(font, text).cx <= width; }))
      return font;
  }
  return fonts.body70;
}

platform::OwnedFont CreateUnderlinedFont(HFONT font) {
  LOGFONTW description{};
  if (!GetObjectW(font, sizeof(description), &description)) return {};
  description.lfUnderline = TRUE;
  return platform::OwnedFont(CreateFontIndirectW(&description));
}

FontMetrics TextMetricsOf(HFONT font) {
  const WindowDc screen(nullptr);
  const ScopedSelect selected(screen.Get(), font);
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(screen.Get(), &metrics)) return {};
  return {metrics.tmHeight, metrics.tmAscent, metrics.tmDescent, metrics.tmInternalLeading};
}

void SetControlFont(HWND control, HFONT font) {
  // WM_SETFONT gives the control no ownership, so the font has to outlive it; TRUE asks for a
  // redraw at once.
  if (control && font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace zorv::host
