// The colours in force: dark or light, seen through the display mode. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>

#include "host/settings/appearance.h"

namespace zorv::host {

struct AppSettings;

COLORREF BlendColor(COLORREF from, COLORREF to, double amount);
double SaturationCurve(double saturation);

struct Theme {
  bool dark = true;
  DisplayMode displayMode = DisplayMode::kColor;
  double saturation = 1.0;
  int bloomLevel = 7;
  VfdTextSetting vfdText = VfdTextSetting::kAutomatic;

  bool operator==(const Theme&) const = default;

  bool IsMonochromeMode() const;  // green, amber or blue
  bool UsesDarkChrome() const { return dark || IsMonochromeMode(); }
  COLORREF ApplyDisplayMode(COLORREF color) const;
  COLORREF ThemeColor(COLORREF when_dark, COLORREF when_light) const;

  // The window's own colours, already through the display mode.
  COLORREF WindowColor() const;
  COLORREF PanelBackgroundColor() const;  // sidebar, menu bar and status strip
  COLORREF FieldColor() const;            // edit boxes and buttons
  COLORREF BorderColor() const;
  COLORREF TextColor() const;
  COLORREF SecondaryTextColor() const;
  COLORREF HoverColor() const;
  COLORREF SelectionColor() const;
  COLORREF AccentColor() const;
  COLORREF WarningColor() const;
  COLORREF LinkColor() const;

  std::optional<COLORREF> VfdTextColor() const;  // nothing for "automatic"
  COLORREF VfdTextColorOr(COLORREF fallback) const { return VfdTextColor().value_or(fallback); }
  COLORREF VfdHighlightColorOr(COLORREF fallback) const;
};

// Follows Windows' own app theme when the setting says so.
Theme ResolveTheme(const AppSettings& settings);

// Like the language, the theme is one fact about the whole program: every dialog and menu needs it.
const Theme& CurrentTheme();
void SetCurrentTheme(const Theme& theme);

}  // namespace zorv::host
