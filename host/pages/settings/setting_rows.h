// What the Settings page offers: its sections, their rows, and the setting behind each control.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/render/glyphs.h"
#include "host/settings/app_settings.h"

namespace zorv::host {

enum SettingControlId : int {
  IDC_THEME = 200,
  IDC_START_PAGE = 201,
  IDC_UPDATE_SPEED = 202,
  IDC_ALWAYS_ON_TOP = 203,
  IDC_HIDE_WHEN_MINIMIZED = 205,
  IDC_FULL_ACCOUNT_NAME = 206,
  IDC_CONFIRM_EFFICIENCY = 208,
  IDC_APPLICATION_FONT = 213,
  IDC_PIXELS_PER_UPDATE = 215,
  IDC_COMPRESS_HISTORY = 216,
  IDC_HISTORY_MULTIPLIER = 217,
  IDC_POPOUT_MODE = 219,
  IDC_COLOR_KEYED = 220,
  IDC_FRAME_RATE = 221,
  IDC_SHOW_SELF = 222,
  IDC_HDR_VISUALS = 225,
  IDC_TEMPERATURE_UNIT = 226,
  IDC_LIVE_TRAY_ICONS = 227,
  IDC_LANGUAGE = 228,
  IDC_REPLACEMENT = 229,
  IDC_PER_CORE_CPU = 230,
  IDC_POPOUT_OPACITY = 231,
  IDC_OPAQUE_ON_HOVER = 232,
  IDC_TRAY_GADGETS = 233,
  IDC_DISPLAY_MODE = 240,
  IDC_SATURATION = 241,
  IDC_BLOOM = 242,
  IDC_DOT_MATRIX_COLOR = 243,
  IDC_SETTINGS_AS_DIALOG = 245,
  IDC_SMOOTH_CURVES = 246,
  IDC_CHECK_FOR_UPDATES = 247,
  IDC_DASHED_LINES = 249,
  IDC_WIFI_DETAILS = 250,
};

enum class SettingKind { kToggle, kChoice, kSlider, kButton, kAbout };

// A control's position is a number: 0 or 1, the index of a choice, or a slider's step.
struct SettingBinding {
  int (*read)(const AppSettings&) = nullptr;
  void (*write)(AppSettings&, int position) = nullptr;
};

struct SliderRange {
  int lowest = 0;
  int highest = 0;
  int percentPerStep = 0;  // 0 shows the step itself
};

struct SettingRow {
  SettingKind kind;
  int id;
  const wchar_t* label;  // English, like the explanation
  SettingBinding binding;
  std::vector<std::wstring> (*choices)() = nullptr;  // translated
  SliderRange range;
  bool (*enabled)(const AppSettings&) = nullptr;
  const wchar_t* explanation = nullptr;
};

struct SettingSection {
  const wchar_t* title;
  Glyph glyph;
  std::span<const SettingRow> rows;
};

std::span<const SettingSection> SettingsPageSections();
std::span<const SettingSection> ColorsWindowSections();

}  // namespace zorv::host
