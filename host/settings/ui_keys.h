// Every setting that is stored as a text, with its default and its form. AppSettings reads and writes them.
#pragma once

#include <string_view>

#include "host/settings/appearance.h"
#include "host/settings/word_list.h"

namespace zorv::host {

enum class PopoutMode { kOff = 0, kDesktop = 1, kNormal = 2, kTopMost = 3 };
enum class DiskSpaceGrouping { kFileType = 0, kFolderSize = 1, kFileSize = 2 };
enum class DiskSpaceVisual { kBalls = 0, kBlock = 1 };
enum class TrayGadget { kSsdSpace = 0, kCpuMeter = 1, kCpuCores = 2, kGpuHistory = 3, kMemoryUsed = 4 };

struct UiFlag {
  std::string_view key;
  bool whenAbsent;
};

template <typename T>
struct UiChoice {
  std::string_view key;
  T whenAbsent;  // also for a word that is not in the list
  WordList<T> words;
};

struct UiSort {
  std::string_view key;
  int columnCount;
};

namespace ui {

inline constexpr UiFlag kProcessTreeEnabled{"processTreeEnabled", true};
inline constexpr UiFlag kSmoothProcessCpu{"smoothProcessCPU", true};
inline constexpr UiFlag kShowExitedProcesses{"showExitedProcesses", true};
inline constexpr UiFlag kSidebarVisible{"sidebarVisible", true};
inline constexpr UiFlag kStatusBarVisible{"statusBarVisible", true};
inline constexpr UiFlag kCombinedDisks{"combinedDisks", true};
inline constexpr UiFlag kCombinedNetwork{"combinedNetwork", true};
inline constexpr UiFlag kCombinedGpus{"combinedGpus", false};
inline constexpr UiFlag kHdrVisualsEnabled{"hdrVisualsEnabled", true};
inline constexpr UiFlag kLiveTrayIcon{"liveTrayIcon", false};
inline constexpr UiFlag kDiskLightsInitialized{"diskLights.initialized", false};

// By TrayGadget.
inline constexpr UiFlag kTrayGadgets[] = {{"trayGadgetSsdSpace", false},
                                          {"trayGadgetCpuMeter", true},
                                          {"trayGadgetCpuCores", false},
                                          {"trayGadgetGpuHistory", false},
                                          {"trayGadgetMemoryUsed", true}};
constexpr const UiFlag& TrayGadgetFlag(TrayGadget gadget) { return kTrayGadgets[static_cast<int>(gadget)]; }

inline constexpr Word<DisplayMode> kDisplayModeWords[] = {{"color", DisplayMode::kColor},
                                                          {"mono", DisplayMode::kMono},
                                                          {"green", DisplayMode::kGreen},
                                                          {"amber", DisplayMode::kAmber},
                                                          {"blue", DisplayMode::kBlue}};
inline constexpr Word<VfdTextSetting> kVfdTextWords[] = {{"automatic", VfdTextSetting::kAutomatic},
                                                         {"amber", VfdTextSetting::kAmber},
                                                         {"green", VfdTextSetting::kGreen},
                                                         {"blue", VfdTextSetting::kBlue}};
inline constexpr Word<PopoutMode> kPopoutModeWords[] = {{"off", PopoutMode::kOff},
                                                        {"desktop", PopoutMode::kDesktop},
                                                        {"normal", PopoutMode::kNormal},
                                                        {"topMost", PopoutMode::kTopMost}};
inline constexpr Word<DiskSpaceGrouping> kGroupingWords[] = {{"By File Type", DiskSpaceGrouping::kFileType},
                                                             {"By Folder Size", DiskSpaceGrouping::kFolderSize},
                                                             {"By File Size", DiskSpaceGrouping::kFileSize}};
inline constexpr Word<DiskSpaceVisual> kVisualWords[] = {{"Balls View", DiskSpaceVisual::kBalls},
                                                         {"Block View", DiskSpaceVisual::kBlock}};

inline constexpr UiChoice<DisplayMode> kDisplayMode{"displayMode", DisplayMode::kColor, kDisplayModeWords};
inline constexpr UiChoice<VfdTextSetting> kVfdTextColor{"vfdTextColor", VfdTextSetting::kAutomatic, kVfdTextWords};
inline constexpr UiChoice<PopoutMode> kPopoutMode{"popoutMode", PopoutMode::kOff, kPopoutModeWords};
inline constexpr UiChoice<DiskSpaceGrouping> kDiskSpaceGrouping{"diskSpaceGrouping", DiskSpaceGrouping::kFileSize,
                                                                kGroupingWords};
inline constexpr UiChoice<DiskSpaceVisual> kDiskSpaceVisual{"diskSpaceVisual", DiskSpaceVisual::kBalls, kVisualWords};

inline constexpr UiSort kStartupSort{"windowsStartupSort", 3};
inline constexpr UiSort kServicesSort{"windowsServicesSort", 5};

// These have accessors of their own in AppSettings.
inline constexpr std::string_view kWifiDetails = "windowsWifiDetails";
inline constexpr std::string_view kSidebarWidth = "sidebarWidth";
inline constexpr std::string_view kDefaultStartPage = "defaultStartPage";
inline constexpr std::string_view kDisplaySaturation = "displaySaturation";
inline constexpr std::string_view kPopoutSkin = "popoutSkin";
inline constexpr std::string_view kPopoutBoundsBySkin = "popoutBoundsBySkin";
inline constexpr std::string_view kMainWindowPlacement = "mainWindowPlacement";

// Texts whose form belongs to the feature that stores them.
inline constexpr std::string_view kDiskSpaceTarget = "diskSpaceTarget";
inline constexpr std::string_view kDiskBenchmarkFolder = "diskBenchmarkFolder";
inline constexpr std::string_view kPerformanceDeviceOrder = "performanceDeviceOrder";
inline constexpr std::string_view kProcessInspectorWidthDips = "processInspectorWidthDips";
inline constexpr std::string_view kProcessInspectorHeightDips = "processInspectorHeightDips";
inline constexpr std::string_view kDiskLightsMonitored = "diskLights.monitored";
inline constexpr std::string_view kDiskLightsColors = "diskLights.colors";
inline constexpr std::string_view kDiskLightsOrder = "diskLights.order";
inline constexpr std::string_view kDiskLightsDurationMs = "diskLights.durationMs";

// The earlier spelling of kSmoothProcessCpu, which loading replaces.
inline constexpr std::string_view kOldSmoothProcessCpu = "smoothProcessCpu";

// Every key above that is still written. A file crowded with the keys of other versions keeps these first.
inline constexpr std::string_view kProgramKeys[] = {
    kProcessTreeEnabled.key,
    kSmoothProcessCpu.key,
    kShowExitedProcesses.key,
    kSidebarVisible.key,
    kStatusBarVisible.key,
    kCombinedDisks.key,
    kCombinedNetwork.key,
    kCombinedGpus.key,
    kHdrVisualsEnabled.key,
    kLiveTrayIcon.key,
    kDiskLightsInitialized.key,
    kTrayGadgets[0].key,
    kTrayGadgets[1].key,
    kTrayGadgets[2].key,
    kTrayGadgets[3].key,
    kTrayGadgets[4].key,
    kDisplayMode.key,
    kVfdTextColor.key,
    kPopoutMode.key,
    kDiskSpaceGrouping.key,
    kDiskSpaceVisual.key,
    kStartupSort.key,
    kServicesSort.key,
    kWifiDetails,
    kSidebarWidth,
    kDefaultStartPage,
    kDisplaySaturation,
    kPopoutSkin,
    kPopoutBoundsBySkin,
    kMainWindowPlacement,
    kDiskSpaceTarget,
    kDiskBenchmarkFolder,
    kPerformanceDeviceOrder,
    kProcessInspectorWidthDips,
    kProcessInspectorHeightDips,
    kDiskLightsMonitored,
    kDiskLightsColors,
    kDiskLightsOrder,
    kDiskLightsDurationMs,
};

}  // namespace ui
}  // namespace zorv::host
