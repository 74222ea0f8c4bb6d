// The colours in force: dark or light, seen through the display mode. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>

#include "host/settings/appearance.h"

namespace zorv::host {

struct AppSettings;

COLORREF BlendColor(COLORREF from, COLORREF to, double amount);
COLORREF SaturateColor(COLORREF color, double factor);  // 0 gives its grey, 1 the colour itself
double SaturationCurve(double saturation);

struct Theme {
  bool dark = true;
  DisplayMode displayMode = DisplayMode::kColor;
  double saturation = 1.0;
  int bloomLevel = 7;
  VfdTextSetting vfdText = VfdTextSetting::kAutomatic;
  bool motion = true;  // false while the visual frame rate is 0

  bool operator==(const Theme&) const = default;

  bool IsMonochromeMode() const;  // green, amber or blue
  bool UsesDarkChrome() const { return dark || IsMonochromeMode(); }
  COLORREF ApplyDisplayMode(COLORREF color) const;
  COLORREF ThemeColor(COLORREF when_dark, COLORREF when_light) const;

  // The window's own colours, already through the display mode.
  COLORREF WindowColor() const;
  COLORREF PanelBackgroundColor() const;  // sidebar, menu bar and status strip
  COLORREF FieldColor() const;            // edit boxes and lists
  COLORREF RaisedColor() const;           // buttons, cards and menus
  COLORREF BorderColor() const;
  COLORREF TextColor() const;
  COLORREF SecondaryTextColor() const;
  COLORREF DisabledTextColor() const;
  COLORREF HoverColor() const;
  COLORREF SelectionColor() const;
  COLORREF AccentColor() const;
  COLORREF OnAccentColor() const;
  COLORREF WarningColor() const;
  COLORREF ErrorColor() const;
  COLORREF LinkColor() const;

  std::optional<COLORREF> VfdTextColor() const;  // nothing for "automatic"
  COLORREF VfdTextColorOr(COLORREF fallback) const { return VfdTextColor().value_or(fallback); }
  COLORREF VfdHighlightColorOr(COLORREF fallback) const;
};

constexpr COLORREF RecordingBadgeBackground() { return RGB(232, 235, 238); }  // in the light theme
COLORREF RecordingBadgeTextColor(bool recording, bool light);

// Follows Windows' own app theme when the setting says so.
Theme ResolveTheme(const AppSettings& settings);

// Like the language, the theme is one fact about the whole program: every dialog and menu needs it.
const Theme& CurrentTheme();
void SetCurrentTheme(const Theme& theme);
// Sent to each top-level window of the thread when the theme has changed.
UINT ThemeChangedMessage();

}  // namespace zorv::host
