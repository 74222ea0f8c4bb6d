// Small line pictures of our own, so that no icon font is needed.
#pragma once

#include <windows.h>

namespace zorv::host {

enum class Glyph {
  kNone = 0,

  // Kinds of device and of metric, as table rows show them.
  kSystem = 1,
  kCpuPackage,
  kCpuCore,
  kCpuCluster,
  kLogicalProcessor,
  kStorage,
  kVolume,
  kGpu,
  kNpu,
  kMemory,
  kSensors,
  kBattery,
  kNetwork,
  kOtherDevice,
  kVoltage = 15,
  kTemperature,
  kPower,
  kLevel,
  kUtilization,
  kClock,
  kCounter,
  kSpeed,
  kHealth,
  kCapacity,
  kThroughput,
  kGeneral = 26,

  // Pages.
  kSummary,
  kPerformance,
  kProcesses,
  kInformation,
  kHistory,
  kStartup,
  kUsers,
  kServices,
  kRecorder,
  kConnections,
  kApps,
  kDrivers,
  kDiskSpace,
  kBenchmarks,
  kSettings,

  // Controls.
  kSearch,
  kChevronRight,
  kChevronDown,
  kCheck,
  kClose,
  kWarning,
  kCopy,
  kPopout,
  kPalette,
  kBell,
  kGlobe,
  kRefresh,
  kChevronUp,
  kChevronLeft,
  kError,
  kQuestion,
  kFolder,
  kEqualizer,
  kTaskView,
  kMore,
};

// Centred in the largest square that fits.
void DrawGlyph(HDC dc, Glyph glyph, const RECT& rect, COLORREF color);
// The colour that stands for a kind of device or metric, before the display mode.
COLORREF GlyphColor(Glyph glyph, bool dark);

}  // namespace zorv::host
