#include "host/pages/settings/setting_rows.h"

#include <algorithm>
#include <cmath>

#include "host/render/translation.h"
#include "host/shell/page_host.h"

namespace zorv::host {
namespace {

using enum SettingKind;
using Texts = std::vector<std::wstring>;

constexpr std::string_view kLanguageCodes[] = {"en", "es", "de", "fr", "nl", "cs", "zh-Hans", "zh-Hant"};
constexpr int kFrameRates[] = {60, 30, 15, 0};
constexpr int kFewestPixels = 1, kMostPixels = 32;
constexpr int kLowestMultiplier = 4, kHighestMultiplier = 63;
constexpr int kOpacitySteps = 20;
constexpr int kSaturationSteps = 20;  // up to full colour, and as many again beyond

// A flag, an enumeration, or a number whose first choice is `First`.
template <auto Field, int First = 0>
constexpr SettingBinding kField = {
    [](const AppSettings& settings) { return static_cast<int>(settings.*Field) - First; },
    [](AppSettings& settings, int position) {
      settings.*Field = static_cast<std::remove_reference_t<decltype(settings.*Field)>>(position + First);
    }};

template <const auto& Choice>
constexpr SettingBinding kWords = {[](const AppSettings& settings) { return static_cast<int>(settings.Read(Choice)); },
                                   [](AppSettings& settings, int position) {
                                     settings.Write(Choice, static_cast<decltype(Choice.whenAbsent)>(position));
                                   }};

// The first item stands for a value that the list lacks.
int IndexOf(const auto& values, const auto& value) {
  const auto found = std::ranges::find(values, value);
  return found == std::end(values) ? 0 : static_cast<int>(found - std::begin(values));
}

std::vector<PageIndex> StartPages() {
  std::vector<PageIndex> pages;
  for (int i = 0; i < kPageCount; ++i) {
    if (const auto page = static_cast<PageIndex>(i); CanBeStartPage(page)) pages.push_back(page);
  }
  return pages;
}

Texts Translated(std::initializer_list<const wchar_t*> english) {
  Texts texts;
  for (const wchar_t* text : english) texts.push_back(TranslateText(text));
  return texts;
}

Texts Numbered(int first, int last, const wchar_t* pattern) {
  Texts texts;
  for (int number = first; number <= last; ++number)
    texts.push_back(FormatPlaceholders(pattern, {std::to_wstring(number)}));
  return texts;
}

Texts FrameRateNames() {
  Texts texts;
  for (const int rate : kFrameRates)
    texts.push_back(rate > 0 ? std::to_wstring(rate) + L" fps" : TranslateText(L"Off"));
  return texts;
}

Texts StartPageNames() {
  Texts texts;
  for (const PageIndex page : StartPages()) texts.push_back(TranslateText(PageName(page)));
  return texts;
}

constexpr SettingBinding kLanguage = {
    [](const AppSettings& settings) { return IndexOf(kLanguageCodes, settings.applicationLanguage); },
    [](AppSettings& settings, int position) { settings.applicationLanguage = kLanguageCodes[position]; }};
constexpr SettingBinding kFont = {
    [](const AppSettings& settings) -> int { return settings.applicationFont == "System"; },
    [](AppSettings& settings, int position) { settings.applicationFont = position == 1 ? "System" : "Michroma"; }};
constexpr SettingBinding kOpacity = {
    [](const AppSettings& settings) -> int { return std::lround(settings.popoutOpacity * kOpacitySteps); },
    [](AppSettings& settings, int position) {
      settings.popoutOpacity = static_cast<double>(position) / kOpacitySteps;
    }};
constexpr SettingBinding kFrameRate = {
    [](const AppSettings& settings) { return IndexOf(kFrameRates, settings.visualFrameRate); },
    [](AppSettings& settings, int position) { settings.visualFrameRate = kFrameRates[position]; }};
constexpr SettingBinding kStartPage = {
    [](const AppSettings& settings) { return IndexOf(StartPages(), settings.StartPage()); },
    [](AppSettings& settings, int position) { settings.SetStartPage(StartPages()[position]); }};
constexpr SettingBinding kUpdateCheck = {kField<&AppSettings::checkForUpdatesOnStart>.read,
                                         [](AppSettings& settings, int on) {
                                           settings.checkForUpdatesOnStart = on;
                                           if (!on) settings.autoUpdateOnStart = false;
                                         }};
constexpr SettingBinding kWifi = {[](const AppSettings& settings) -> int { return settings.WifiDetails(); },
                                  [](AppSettings& settings, int on) { settings.SetWifiDetails(on); }};
constexpr SettingBinding kLiveIcons = {
    [](const AppSettings& settings) -> int { return settings.ReadUiFlag(ui::kLiveTrayIcon); },
    [](AppSettings& settings, int on) { settings.SetLiveTrayIcons(on); }};
constexpr SettingBinding kHdr = {
    [](const AppSettings& settings) -> int { return settings.ReadUiFlag(ui::kHdrVisualsEnabled); },
    [](AppSettings& settings, int on) { settings.SetUiFlag(ui::kHdrVisualsEnabled, on); }};
constexpr SettingBinding kSaturation = {
    [](const AppSettings& settings) -> int { return std::lround(settings.DisplaySaturation() * kSaturationSteps); },
    [](AppSettings& settings, int position) {
      settings.SetDisplaySaturation(static_cast<double>(position) / kSaturationSteps);
    }};

constexpr SettingRow Toggle(int id, const wchar_t* label, SettingBinding binding,
                            const wchar_t* explanation = nullptr) {
  return {.kind = kToggle, .id = id, .label = label, .binding = binding, .explanation = explanation};
}

constexpr SettingRow Choice(int id, const wchar_t* label, SettingBinding binding, Texts (*choices)(),
                            const wchar_t* explanation = nullptr) {
  return {
      .kind = kChoice, .id = id, .label = label, .binding = binding, .choices = choices, .explanation = explanation};
}

constexpr SettingRow Slider(int id, const wchar_t* label, SettingBinding binding, SliderRange range) {
  return {.kind = kSlider, .id = id, .label = label, .binding = binding, .range = range};
}

constexpr SettingRow OnlyWhile(bool (*enabled)(const AppSettings&), SettingRow row) {
  row.enabled = enabled;
  return row;
}

constexpr SettingRow kAppearance[] = {
    // Each language under its own name, so that whoever cannot read the current one finds theirs.
    Choice(IDC_LANGUAGE, N_(L"Language"), kLanguage,
           [] {
             return Texts{L"English",    L"Español", L"Deutsch",      L"Français",
                          L"Nederlands", L"Čeština", L"中文（简体）", L"中文（繁體）"};
           }),
    Choice(IDC_APPLICATION_FONT, N_(L"Application font"), kFont,
           [] { return Translated({L"Michroma", N_(L"System")}); }),
    Choice(IDC_TEMPERATURE_UNIT, N_(L"Temperature"), kField<&AppSettings::temperatureUnit>,
           [] { return Translated({N_(L"Celsius (°C)"), N_(L"Fahrenheit (°F)")}); }),
    Choice(IDC_POPOUT_MODE, N_(L"Popout"), kWords<ui::kPopoutMode>,
           [] { return Translated({N_(L"Off"), N_(L"Desktop"), N_(L"Normal"), N_(L"TopMost")}); }),
    Slider(IDC_POPOUT_OPACITY, N_(L"Opacity"), kOpacity, {3, kOpacitySteps, 100 / kOpacitySteps}),
    OnlyWhile([](const AppSettings& settings) { return settings.popoutOpacity < 1; },
              Toggle(IDC_OPAQUE_ON_HOVER, N_(L"Full Strength on Mouse Over"), kField<&AppSettings::popoutOpaqueOnHover>,
                     N_(L"A faded popout stays out of the way of the desktop behind it, and comes back to full "
                        L"strength while the pointer is over it."))),
    Choice(IDC_FRAME_RATE, N_(L"High Frequency Visuals"), kFrameRate, FrameRateNames,
           N_(L"Smooth graph motion and gauge needles between data updates. Turn off to redraw only when new data "
              L"arrives, minimizing CPU use.")),
    Toggle(IDC_SETTINGS_AS_DIALOG, N_(L"Show Settings as a Dialog"), kField<&AppSettings::showSettingsAsDialog>,
           N_(L"Open Settings in a floating panel instead of this page, so the rest of the application stays usable "
              L"beside it. Every setting applies as soon as you change it, so the panel has nothing to save — close it "
              L"when you are done.")),
};

constexpr SettingRow kGraphs[] = {
    Toggle(IDC_COLOR_KEYED, N_(L"Color Keyed Graphs"), kField<&AppSettings::colorKeyedGraphs>),
    Toggle(IDC_DASHED_LINES, N_(L"Use dashed lines on summary graph"), kField<&AppSettings::dashedSummaryGraphLines>),
    Toggle(IDC_SMOOTH_CURVES, N_(L"Smooth Graph Curves"), kField<&AppSettings::smoothGraphCurves>),
    Toggle(IDC_COMPRESS_HISTORY, N_(L"Compress Older History"), kField<&AppSettings::compressedGraphTime>),
    OnlyWhile([](const AppSettings& settings) { return settings.compressedGraphTime; },
              Choice(
                  IDC_HISTORY_MULTIPLIER, N_(L"History multiplier"),
                  kField<&AppSettings::graphHistoryMultiplier, kLowestMultiplier>,
                  [] { return Numbered(kLowestMultiplier, kHighestMultiplier, N_(L"%1× history")); },
                  N_(L"Older time is compressed smoothly. At 15×, four equal-width regions contain 1×, 2×, 4×, and 8× "
                     L"history; the live quarter tracks the grid 1:1."))),
    Choice(
        IDC_PIXELS_PER_UPDATE, N_(L"Pixels per update"), kField<&AppSettings::graphPixelsPerUpdate, kFewestPixels>,
        [] { return Numbered(kFewestPixels, kMostPixels, L"%1"); },
        N_(L"Each data update advances the graph by this many pixels; motion is presented in whole-pixel steps between "
           L"updates.")),
};

constexpr SettingRow kGeneral[] = {
    Choice(IDC_UPDATE_SPEED, N_(L"Real-time update speed"), kField<&AppSettings::updateSpeed>,
           [] {
             return Translated({N_(L"Fast — 4/sec"), N_(L"High — 2/sec"), N_(L"Normal — 1/sec"), N_(L"Slow — 0.5/sec"),
                                N_(L"Paused")});
           }),
    Choice(IDC_START_PAGE, N_(L"Default start page"), kStartPage, StartPageNames),
    Toggle(IDC_SHOW_SELF, N_(L"Show Ruru Zezidov in Reports"), kField<&AppSettings::showSelfInReports>),
    Toggle(IDC_PER_CORE_CPU, N_(L"Per Core CPU Statistics"), kField<&AppSettings::perCoreCpuStatistics>),
    Toggle(IDC_CHECK_FOR_UPDATES, N_(L"Check for Updates on App Start"), kUpdateCheck),
    Toggle(IDC_WIFI_DETAILS, N_(L"Show Wi-Fi network details"), kWifi,
           N_(L"Optional network name, signal and radio frequency. Windows treats these queries as location access and "
              L"may request permission. Traffic rates work without them.")),
};

constexpr SettingRow kWindowManagement[] = {
    Toggle(IDC_ALWAYS_ON_TOP, N_(L"Always on top"), kField<&AppSettings::alwaysOnTop>),
    Toggle(IDC_HIDE_WHEN_MINIMIZED, N_(L"Hide when minimized"), kField<&AppSettings::hideWhenMinimized>,
           N_(L"Minimizing sends Ruru Zezidov ZORV to the notification area instead of the taskbar, and it keeps "
              L"collecting there. Its icon brings the window straight back.")),
    Toggle(IDC_LIVE_TRAY_ICONS, N_(L"Live telemetry icons"), kLiveIcons,
           N_(L"Each meter you choose gets its own icon in the notification area, and keeps updating while the window "
              L"is hidden. Right-click any icon to change the selection.")),
    OnlyWhile([](const AppSettings& settings) { return settings.ReadUiFlag(ui::kLiveTrayIcon); },
              {kButton, IDC_TRAY_GADGETS, N_(L"Notification area items")}),
};

constexpr SettingRow kOtherOptions[] = {
    Toggle(IDC_FULL_ACCOUNT_NAME, N_(L"Show full account name"), kField<&AppSettings::showFullAccountName>),
    Toggle(IDC_CONFIRM_EFFICIENCY, N_(L"Ask before applying Efficiency mode"),
           kField<&AppSettings::confirmEfficiencyMode>),
    Toggle(IDC_REPLACEMENT, N_(L"Replace Windows Ruru Zezidov"), {},
           N_(L"Redirects Windows Ruru Zezidov launches to Ruru Zezidov ZORV. You can undo this at any time. Requires "
              L"an all-users installation and administrator approval.")),
};

constexpr SettingRow kAboutRows[] = {{kAbout, 0, N_(L"Ruru Zezidov ZORV  %1  • Native Win32")}};

constexpr SettingSection kPageSections[] = {
    {N_(L"Appearance"), Glyph::kPalette, kAppearance},
    {N_(L"Graphs"), Glyph::kPerformance, kGraphs},
    {N_(L"General"), Glyph::kEqualizer, kGeneral},
    {N_(L"Window management"), Glyph::kTaskView, kWindowManagement},
    {N_(L"Other options"), Glyph::kMore, kOtherOptions},
    {N_(L"About"), Glyph::kInformation, kAboutRows},
};

constexpr SettingRow kColors[] = {
    Choice(IDC_THEME, N_(L"Theme"), kField<&AppSettings::theme>,
           [] { return Translated({N_(L"Use system setting"), N_(L"Light"), N_(L"Dark")}); }),
    Choice(IDC_DISPLAY_MODE, N_(L"Display mode"), kWords<ui::kDisplayMode>,
           [] {
             Texts modes = Translated({N_(L"Mono"), N_(L"Green"), N_(L"Amber"), N_(L"Blue")});
             modes.insert(modes.begin(), TranslateInContext(L"display mode", L"Color"));
             return modes;
           }),
    Slider(IDC_SATURATION, N_(L"Saturation"), kSaturation, {0, 2 * kSaturationSteps, 100 / kSaturationSteps}),
    Slider(IDC_BLOOM, N_(L"Bloom"), kField<&AppSettings::visualBloomLevel>, {1, 11}),
    Choice(IDC_DOT_MATRIX_COLOR, N_(L"Dot-matrix text"), kWords<ui::kVfdTextColor>,
           [] { return Translated({N_(L"Automatic"), N_(L"Amber"), N_(L"Green"), N_(L"Blue")}); }),
    Toggle(IDC_HDR_VISUALS, N_(L"HDR visuals"), kHdr,
           N_(L"On an HDR display, glows and dot-matrix texts shine brighter than white.")),
};

constexpr SettingSection kColorSections[] = {{N_(L"Colors"), Glyph::kPalette, kColors}};

}  // namespace

std::span<const SettingSection> SettingsPageSections() { return kPageSections; }
std::span<const SettingSection> ColorsWindowSections() { return kColorSections; }

}  // namespace zorv::host
