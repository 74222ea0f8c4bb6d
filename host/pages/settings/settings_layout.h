// Where the cards of a settings form and their rows go: in one column, or in two that are as even as can be.
// In pixels, from the top of the unscrolled content.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "host/pages/settings/setting_rows.h"

namespace zorv::host {

struct SettingRowLayout {
  RECT label{}, control{}, value{}, explanation{};
};

struct SettingCardLayout {
  RECT title{}, card{};
  std::vector<SettingRowLayout> rows;
};

struct SettingsLayout {
  std::vector<SettingCardLayout> cards;
  int height = 0;
};

SettingsLayout LayoutSettingsPage(std::span<const SettingSection> sections, int width, int dpi);

}  // namespace zorv::host
