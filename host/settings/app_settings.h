// All that the user has chosen. A plain value: SettingsStore holds the one in force.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sampling/update_speed.h"
#include "host/settings/appearance.h"
#include "host/settings/page_index.h"
#include "host/settings/ui_keys.h"
#include "host/settings/window_placement.h"

namespace zorv::host {

inline constexpr int kSettingsSchemaVersion = 12;
inline constexpr int kDefaultSidebarWidth = 210;
inline constexpr std::string_view kDefaultPopoutSkin = "com.zorv.console";

// The start page as earlier versions knew it. Use AppSettings::StartPage.
enum class DefaultPage { kSummary = 0, kProcesses, kPerformance, kAppHistory, kStartup, kUsers, kDetails, kServices };

constexpr bool CanBeStartPage(PageIndex page) { return page != PageIndex::kAppHistory && page != PageIndex::kSettings; }

struct StoredSort {
  int column = 0;
  bool ascending = true;

  bool operator==(const StoredSort&) const = default;
};

struct AppSettings {
  using TextMap = std::map<std::string, std::string, std::less<>>;

  // Each field has the name of its key in the file.
  int schemaVersion = kSettingsSchemaVersion;
  ThemeSetting theme = ThemeSetting::kSystem;
  TemperatureUnit temperatureUnit = TemperatureUnit::kCelsius;
  std::string applicationFont = "Michroma";
  std::string applicationLanguage;
  int visualBloomLevel = 7;  // 1 to 11
  bool colorKeyedGraphs = true;
  bool dashedSummaryGraphLines = false;
  bool smoothGraphCurves = true;
  int visualFrameRate = 60;  // 15, 30 or 60; 0 turns motion off
  bool showSelfInReports = false;
  bool perCoreCpuStatistics = false;
  DefaultPage defaultPage = DefaultPage::kSummary;
  core::UpdateSpeed updateSpeed = core::UpdateSpeed::kMedium;
  int graphPixelsPerUpdate = 16;  // 1 to 32
  bool compressedGraphTime = true;
  int graphHistoryMultiplier = 15;  // 4 to 63
  bool alwaysOnTop = false;
  bool hideWhenMinimized = false;
  bool showFullAccountName = false;
  bool showAllAccountHistory = false;
  bool confirmEfficiencyMode = true;
  bool diskSpaceSuppressStopConfirm = false;
  bool uptimeVisible = true;
  double popoutOpacity = 1.0;  // 0.15 to 1
  bool popoutOpaqueOnHover = true;
  bool checkForUpdatesOnStart = true;
  bool autoUpdateOnStart = false;
  bool showSettingsAsDialog = false;
  std::vector<std::string> processTableHiddenColumns;
  std::map<std::string, std::uint32_t> processTableColumnWidths;

  TextMap uiStrings;      // the keys of ui_keys.h, and any other key that holds a text
  TextMap preservedJson;  // every key of the file that has no field, as JSON, so that other versions' keys survive

  bool operator==(const AppSettings&) const = default;

  // Looking a key up never inserts it.
  const std::string* FindUiString(std::string_view key) const;
  std::string GetUiString(std::string_view key) const;  // empty when absent
  void SetUiString(std::string_view key, std::string_view text);
  void RemoveUiString(std::string_view key);

  bool ReadUiFlag(const UiFlag& flag) const;
  void SetUiFlag(const UiFlag& flag, bool value);

  template <typename T>
  T Read(const UiChoice<T>& choice) const {
    return ValueOfWord(choice.words, GetUiString(choice.key)).value_or(choice.whenAbsent);
  }
  template <typename T>
  void Write(const UiChoice<T>& choice, T value) {
    SetUiString(choice.key, WordOfValue(choice.words, value).value_or(""));
  }

  std::optional<StoredSort> Read(const UiSort& sort) const;
  void Write(const UiSort& sort, StoredSort value);

  // Turning them on with no gadget chosen chooses the usual two.
  void SetLiveTrayIcons(bool on);

  bool WifiDetails() const;
  void SetWifiDetails(bool on);

  int SidebarWidth() const;  // DIPs
  void SetSidebarWidth(int dips);

  double DisplaySaturation() const;  // 0 to 2
  void SetDisplaySaturation(double saturation);

  PageIndex StartPage() const;
  void SetStartPage(PageIndex page);

  std::string PopoutSkinId() const;
  std::optional<SavedRect> PopoutBounds(std::string_view skin_id) const;
  void SetPopoutBounds(std::string_view skin_id, const SavedRect& bounds);

  std::optional<SavedWindowPlacement> MainWindowPlacement() const;
  void SetMainWindowPlacement(const SavedWindowPlacement& placement);
};

}  // namespace zorv::host
