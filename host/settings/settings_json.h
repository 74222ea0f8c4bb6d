// Between the text of settings.json and the settings record. Neither direction touches a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/settings/app_settings.h"

namespace zorv::host {

// A larger file is not read at all.
inline constexpr std::uint64_t kMaxSettingsFileBytes = 1'048'576;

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
// Whatever is written reads again: when the keys of other versions would take the file past what the reader accepts,
// the program's own keys are written first and as many of the others as there is room for, in the order of the file.
std::string WriteSettings(const AppSettings& settings);
// Nothing when not every key fits.
std::optional<std::string> WriteWholeSettings(const AppSettings& settings);

}  // namespace zorv::host
