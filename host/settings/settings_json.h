// Between the text of settings.json and the settings record. Neither direction touches a file.
#pragma once

#include <string>
#include <string_view>

#include "host/settings/app_settings.h"

namespace zorv::host {

enum class SettingsReadStatus {
  kLoaded = 0,
  kRewrite = 2,  // usable, but the file is in an old form and must be written again
  kCorrupt = 3,  // nothing of the text was taken
};

struct SettingsReadResult {
  AppSettings settings;
  SettingsReadStatus status = SettingsReadStatus::kLoaded;
  std::string message;
};

// A value of the wrong type makes the text corrupt; one that is merely out of range leaves the default.
SettingsReadResult ReadSettings(std::string_view text);
std::string WriteSettings(const AppSettings& settings);

}  // namespace zorv::host
