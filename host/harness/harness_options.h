// What the command line asks of the self-test. Plain values, read before there is a window or a language.
#pragma once

#include <windows.h>

#include <optional>
#include <set>
#include <span>
#include <string>

#include "host/settings/appearance.h"
#include "host/settings/page_index.h"
#include "host/shell/status_strip.h"

namespace zorv::host {

// Of several, the first in this order runs.
enum class HarnessCheck { kCpuRanking, kDiskLamps, kAppHistorySort, kProcessFilter, kContextMenuHistory };

enum class CpuGraphOption { kOverall = 0, kLogical = 1, kEfficiency = 2, kNuma = 3 };
enum class GpuGraphOption { kOverall = 0, kEngines = 1 };
enum class HealthOption { kOff = 0, kHealthy = 1, kDegraded = 2, kUnavailable = 3, kMixed = 4 };
enum class RecordOption { kSummary = 0, kPowerAndFreq = 1, kCpu = 2, kGpu = 3, kNpu = 4, kBenchmarks = 5 };

struct HarnessError {
  const wchar_t* pattern;  // English
  std::wstring argument;   // %1
  std::wstring choices;    // %2

  std::wstring Text() const;
};

struct HarnessOptions {
  bool active = false;
  bool cyclePages = false;
  std::set<HarnessCheck> checks;
  std::optional<PageIndex> page;   // without one, the start page
  std::optional<SIZE> windowSize;  // of the client area, in DIPs
  std::optional<ThemeSetting> theme;
  std::optional<DisplayMode> displayMode;

  std::optional<core::DeviceKind> device;
  std::optional<CpuGraphOption> cpuGraph;
  std::optional<GpuGraphOption> gpuGraph;

  bool popoutRequested = false;
  int popoutWidth = 320;  // DIPs
  int popoutHeight = 370;
  std::optional<std::string> popoutSkin;
  bool popoutSkinAfterErrors = false;  // no invalid value followed the last "--popout-skin="

  std::optional<RecordOption> recordTarget;
  int recordSeconds = 5;
  bool recordTimestamp = false;

  std::optional<std::wstring> scanPath;  // empty for the program's own folder
  std::optional<StatusItem> clickStatus;
  std::wstring capturePath;
  std::optional<HarnessError> error;  // the last one

  // These hold in an ordinary run too.
  std::optional<bool> showKernelTimes;
  int simulatedGpuCount = 1;
  HealthOption simulatedProviderHealth = HealthOption::kOff;
};

// `arguments` are those after the program's name. Passes over what it does not know.
HarnessOptions ParseHarnessArguments(std::span<const std::wstring> arguments);

// Whether the skin exists shows only once the skins are loaded. Its error replaces those of the arguments before it,
// as theirs would have replaced it.
void NotePopoutSkinMissing(HarnessOptions& options);

}  // namespace zorv::host
