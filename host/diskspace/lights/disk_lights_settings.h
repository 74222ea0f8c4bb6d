// The lamps' settings, by disk id, and their stored form. They keep what was chosen for disks that are absent now.
// Includes no Windows header.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/diskspace/lights/disk_light.h"
#include "host/settings/app_settings.h"

namespace zorv::host {

struct DiskLightsSettings {
  bool initialized = false;
  int durationMs = kDefaultDiskLightDurationMs;
  std::vector<std::string> order;
  std::set<std::string> monitored;
  std::map<std::string, std::string> colors;
  bool needsSave = false;  // they were stored in an earlier form
};

DiskLightsSettings LoadDiskLightsSettings(const AppSettings::TextMap& texts);
// Removes the keys of the earlier forms.
void SaveDiskLightsSettings(const DiskLightsSettings& settings, AppSettings::TextMap& texts);

// Colours, orders and darkens the lamps. Where the settings know none of these disks, the first gets a lamp.
// True when the result should be saved.
bool ApplySettingsToLamps(const DiskLightsSettings& settings, std::vector<DiskLight>& lamps);
DiskLightsSettings SettingsOfLamps(DiskLightsSettings before, const std::vector<DiskLight>& lamps, int duration_ms);

// Each runs on settings that may not be those the lamps were shown from, and keeps what those say of other disks.
// What applying the settings to the disks found leaves to store, when there is anything.
void StoreLampsFound(AppSettings::TextMap& texts, std::vector<DiskLight> lamps, int duration_ms);
// What the user chose in place of what was shown: only what the choice changed, over what the settings say.
void StoreLampsChosen(AppSettings::TextMap& texts, const std::vector<DiskLight>& shown, int shown_duration_ms,
                      const std::vector<DiskLight>& chosen, int chosen_duration_ms);

}  // namespace zorv::host
