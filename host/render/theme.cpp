/*
 * Works out the colours that the interface paints with and spreads a change of theme to the
 * windows. ResolveTheme() turns the settings into a Theme, and SetCurrentTheme() stores it and
 * then notifies the thread's top-level windows, which can read it back through CurrentTheme(). The
 * chrome colours apart from LinkColor() take one path: ChromeColor() picks the dark or light
 * value, ApplyDisplayMode() tints it, and the saturation comes last.
 */
#include "host/render/theme.h"

#include <algorithm>
#include <cmath>

#include "host/settings/app_settings.h"
#include "platform/registry.h"

namespace zorv::host {
namespace {

Theme current_theme;

// Clamping comes first because a double out of range must not be cast to BYTE; adding 0.5 makes
// the cast round, so 76.2 gives 76 and 254.6 gives 255.
BYTE ToChannel(double value) { return static_cast<BYTE>(std::clamp(value, 0.0, 255.0) + 0.5); }
double Luma(COLORREF color) { return 0.299 * GetRValue(color) + 0.587 * GetGValue(color) + 0.114 * GetBValue(color); }

template <typename Map>
COLORREF MapChannels(COLORREF color, Map map) {
  return RGB(ToChannel(map(GetRValue(color))), ToChannel(map(GetGValue(color))), ToChannel(map(GetBValue(color))));
}

// What white looks like in a mode that has one hue.
COLORREF PhosphorColor(DisplayMode mode) {
  switch (mode) {
    case DisplayMode::kGreen:
      return RGB(72, 255, 104);
    case DisplayMode::kAmber:
      return RGB(255, 184, 40);
    case DisplayMode::kBlue:
      return RGB(88, 208, 255);
    default:
      return RGB(255, 255, 255);
  }
}

// A one-hue mode takes the dark value even in a light theme. WindowColor() in green starts from
// 32, a level of 32 / 255, and ends as RGB(9, 32, 13) at saturation 1.
COLORREF ChromeColor(const Theme& theme, COLORREF when_dark, COLORREF when_light) {
  return theme.ApplyDisplayMode(theme.UsesDarkChrome() ? when_dark : when_light);
}

bool WindowsAppsAreDark() {
  const auto key = platform::RegistryKey::Open(HKEY_CURRENT_USER,
                                               L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
  return key.ReadDword(L"AppsUseLightTheme") == 0u;
}

}  // namespace

COLORREF BlendColor(COLORREF from, COLORREF to, double amount) {
  // Written so that NaN fails the comparison and counts as 0.
  const double t = amount > 0 ? std::min(amount, 1.0) : 0;
  const auto mix = [t](BYTE a, BYTE b) { return ToChannel(a * (1 - t) + b * t); };
  return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
             mix(GetBValue(from), GetBValue(to)));
}

COLORREF SaturateColor(COLORREF color, double factor) {
  if (factor == 1) return color;
  // The channels move away from the luma or towards it: pure red has 76.2, so factor 0 gives
  // RGB(76, 76, 76), while factor 3 overshoots and is clamped back to pure red.
  return MapChannels(color, [luma = Luma(color), factor](BYTE channel) { return luma + (channel - luma) * factor; });
}

double SaturationCurve(double saturation) {
  const double s = saturation > 0 ? std::min(saturation, 2.0) : 0;
  // Above 1 the curve grows faster than its input, so that 1.5 becomes 1.875 and 2 becomes 3; both
  // branches meet at 1.
  return s <= 1 ? s : s * ((s - 1) / 2 + 1);
}

bool Theme::IsMonochromeMode() const { return displayMode != DisplayMode::kColor && displayMode != DisplayMode::kMono; }

COLORREF Theme::ApplyDisplayMode(COLORREF color) const {
  if (displayMode != DisplayMode::kColor) {
    // Only brightness survives here: PhosphorColor() is what full brightness gives, and for kMono
    // that is white, which leaves a grey.
    color = MapChannels(PhosphorColor(displayMode), [level = Luma(color) / 255](BYTE full) { return full * level; });
  }
  return SaturateColor(color, SaturationCurve(saturation));
}

COLORREF Theme::ThemeColor(COLORREF when_dark, COLORREF when_light) const {
  // Unlike ChromeColor(), this leaves the colour untouched outside the one-hue modes, saturation
  // included.
  if (IsMonochromeMode()) return ApplyDisplayMode(when_dark);
  return dark ? when_dark : when_light;
}

COLORREF Theme::WindowColor() const { return ChromeColor(*this, RGB(32, 32, 32), RGB(246, 246, 246)); }
COLORREF Theme::PanelBackgroundColor() const { return ChromeColor(*this, RGB(26, 26, 26), RGB(217, 217, 217)); }
COLORREF Theme::FieldColor() const { return ChromeColor(*this, RGB(32, 32, 32), RGB(255, 255, 255)); }
COLORREF Theme::RaisedColor() const { return ChromeColor(*this, RGB(45, 45, 45), RGB(253, 253, 253)); }
COLORREF Theme::BorderColor() const { return ChromeColor(*this, RGB(66, 66, 66), RGB(196, 196, 196)); }
COLORREF Theme::TextColor() const { return ChromeColor(*this, RGB(245, 245, 245), RGB(26, 26, 26)); }
COLORREF Theme::SecondaryTextColor() const { return ChromeColor(*this, RGB(168, 168, 168), RGB(88, 88, 88)); }
COLORREF Theme::DisabledTextColor() const { return ChromeColor(*this, RGB(112, 112, 112), RGB(156, 156, 156)); }
COLORREF Theme::HoverColor() const { return ChromeColor(*this, RGB(52, 52, 52), RGB(232, 232, 232)); }
COLORREF Theme::SelectionColor() const { return ChromeColor(*this, RGB(45, 74, 139), RGB(220, 232, 255)); }
COLORREF Theme::AccentColor() const {
  // With one hue, only brightness can stand out.
  return ChromeColor(*this, IsMonochromeMode() ? RGB(225, 225, 225) : RGB(76, 194, 255), RGB(0, 112, 192));
}
COLORREF Theme::OnAccentColor() const { return ChromeColor(*this, RGB(8, 16, 24), RGB(255, 255, 255)); }
COLORREF Theme::WarningColor() const { return ChromeColor(*this, RGB(255, 190, 70), RGB(157, 93, 0)); }
COLORREF Theme::ErrorColor() const { return ChromeColor(*this, RGB(255, 107, 112), RGB(196, 43, 28)); }
COLORREF Theme::LinkColor() const { return ThemeColor(RGB(77, 166, 255), RGB(0, 103, 192)); }

std::optional<COLORREF> Theme::VfdTextColor() const {
  switch (vfdText) {
    case VfdTextSetting::kAmber:
      return RGB(255, 166, 0);
    case VfdTextSetting::kGreen:
      return RGB(0, 255, 0);
    case VfdTextSetting::kBlue:
      return RGB(0, 255, 255);
    default:
      return std::nullopt;
  }
}

COLORREF Theme::VfdHighlightColorOr(COLORREF fallback) const {
  constexpr double kTowardsWhite = 0.6;
  const std::optional color = VfdTextColor();
  return color ? BlendColor(*color, RGB(255, 255, 255), kTowardsWhite) : fallback;
}

COLORREF RecordingBadgeTextColor(bool recording, bool light) {
  if (recording) return light ? RGB(0, 110, 130) : RGB(51, 235, 255);
  return light ? RGB(88, 92, 96) : RGB(120, 120, 120);
}

Theme ResolveTheme(const AppSettings& settings) {
  return {
      .dark = settings.theme == ThemeSetting::kSystem ? WindowsAppsAreDark() : settings.theme == ThemeSetting::kDark,
      .displayMode = settings.Read(ui::kDisplayMode),
      .saturation = settings.DisplaySaturation(),
      .bloomLevel = settings.visualBloomLevel,
      .vfdText = settings.Read(ui::kVfdTextColor),
      .motion = settings.visualFrameRate != 0};
}

const Theme& CurrentTheme() { return current_theme; }

void SetCurrentTheme(const Theme& theme) {
  if (theme == current_theme) return;
  // Stored before anyone is told, since SendMessageW() runs a window's handler at once and that
  // handler may ask CurrentTheme().
  current_theme = theme;
  const auto notify = [](HWND window, LPARAM) -> BOOL {
    SendMessageW(window, ThemeChangedMessage(), 0, 0);
    return TRUE;
  };
  // Child windows are not enumerated; a top-level window has to pass the news on.
  EnumThreadWindows(GetCurrentThreadId(), notify, 0);
}

UINT ThemeChangedMessage() {
  // A registered number lies above the WM_USER and WM_APP ranges, so it cannot clash with a
  // window's private messages.
  static const UINT message = RegisterWindowMessageW(L"ZORV.ThemeChanged");
  return message;
}

}  // namespace zorv::host
