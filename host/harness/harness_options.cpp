#include "host/harness/harness_options.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <string_view>

#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/settings/ui_keys.h"

namespace zorv::host {
namespace {

using Options = HarnessOptions;
using Value = const std::wstring&;

constexpr std::wstring_view kSmoke = L"--smoke";
constexpr std::wstring_view kCapture = L"--capture=";
constexpr int kMaxSimulatedGpus = 8;
constexpr SIZE kSmallestPopout = {174, 142};

constexpr Word<CpuGraphOption> kCpuGraphs[] = {{"overall", CpuGraphOption::kOverall},
                                               {"logical", CpuGraphOption::kLogical},
                                               {"efficiency", CpuGraphOption::kEfficiency},
                                               {"numa", CpuGraphOption::kNuma}};
constexpr Word<GpuGraphOption> kGpuGraphs[] = {{"overall", GpuGraphOption::kOverall},
                                               {"engines", GpuGraphOption::kEngines}};
constexpr Word<ThemeSetting> kThemes[] = {{"dark", ThemeSetting::kDark}, {"light", ThemeSetting::kLight}};
constexpr Word<RecordOption> kRecordTargets[] = {{"summary", RecordOption::kSummary},
                                                 {"power-and-freq", RecordOption::kPowerAndFreq},
                                                 {"power-freq", RecordOption::kPowerAndFreq},
                                                 {"cpu", RecordOption::kCpu},
                                                 {"gpu", RecordOption::kGpu},
                                                 {"npu", RecordOption::kNpu},
                                                 {"benchmarks", RecordOption::kBenchmarks},
                                                 {"benchmark", RecordOption::kBenchmarks}};
constexpr Word<HealthOption> kHealthStates[] = {{"healthy", HealthOption::kHealthy},
                                                {"degraded", HealthOption::kDegraded},
                                                {"unavailable", HealthOption::kUnavailable},
                                                {"mixed", HealthOption::kMixed}};
constexpr Word<StatusItem> kStatusItems[] = {{"health", StatusItem::kProviderHealth}, {"ip", StatusItem::kIpAddress}};
constexpr Word<SIZE> kWindowSizes[] = {{"normal", {1356, 822}},
                                       {"narrow", {720, 822}},
                                       {"wide", {1920, 822}},
                                       {"short", {1356, 520}},
                                       {"tiny", {720, 520}}};

// Each of these applies an option's value, and says whether it was valid.

template <auto Field, auto Setting>
bool Set(Options& options, Value) {
  options.*Field = Setting;
  return true;
}

template <HarnessCheck Check>
bool AddCheck(Options& options, Value) {
  options.checks.insert(Check);
  return true;
}

template <auto Field, const auto& Words>
bool Choose(Options& options, Value value) {
  const auto chosen = ValueOfWord<decltype(Words[0].value)>(Words, WideToUtf8(value));
  if (chosen) options.*Field = *chosen;
  return chosen.has_value();
}

template <auto Field, int Highest>
bool SetCount(Options& options, Value value) {
  options.*Field = static_cast<int>(std::clamp<long long>(std::wcstoll(value.c_str(), nullptr, 10), 1, Highest));
  return true;
}

template <auto Field>
bool SetText(Options& options, Value value) {
  options.*Field = value;
  return true;
}

template <auto Field, auto Parse>
bool SetToken(Options& options, Value value) {
  options.*Field = Parse(value);
  return (options.*Field).has_value();
}

bool SetGpuGraph(Options& options, Value value) {
  options.device = core::DeviceKind::kGpu;
  return Choose<&Options::gpuGraph, kGpuGraphs>(options, value);
}

bool SetPopoutSkin(Options& options, Value value) {
  options.popoutRequested = true;
  options.popoutSkin = WideToUtf8(value);
  options.popoutSkinAfterErrors = true;
  return true;
}

bool SetPopoutSize(Options& options, Value value) {
  options.popoutRequested = true;
  wchar_t* rest = nullptr;
  const long width = std::wcstol(value.c_str(), &rest, 10);
  const long height = *rest == L'x' ? std::wcstol(rest + 1, nullptr, 10) : 0;
  if (width < kSmallestPopout.cx || height < kSmallestPopout.cy) return false;
  options.popoutWidth = width;
  options.popoutHeight = height;
  return true;
}

struct Option {
  std::wstring_view name;  // one that ends in "=" takes a value
  bool (*apply)(Options&, Value);
  std::optional<PageIndex> page;
  const wchar_t* error = nullptr;
  std::wstring (*choices)() = nullptr;
  bool activates = true;

  bool Matches(std::wstring_view argument) const {
    return name.ends_with(L'=') ? argument.starts_with(name) : argument == name;
  }
};

constexpr Option kOptions[] = {
    {kSmoke, Set<&Options::active, true>},
    {L"--verify-cpu-ranking", AddCheck<HarnessCheck::kCpuRanking>, PageIndex::kSummary},
    {L"--verify-context-menu-history", AddCheck<HarnessCheck::kContextMenuHistory>, PageIndex::kProcesses},
    {L"--verify-process-filter", AddCheck<HarnessCheck::kProcessFilter>, PageIndex::kProcesses},
    {L"--verify-app-history-sort", AddCheck<HarnessCheck::kAppHistorySort>, PageIndex::kAppHistory},
    {L"--verify-disk-lamps", AddCheck<HarnessCheck::kDiskLamps>},
    {L"--cycle-pages", Set<&Options::cyclePages, true>},
    {L"--page=", SetToken<&Options::page, ParsePageToken>, {}, N_(L"%1 (valid pages: %2)"), ListPageTokens},
    {L"--scan", SetText<&Options::scanPath>, PageIndex::kDiskSpace},
    {L"--scan=", SetText<&Options::scanPath>, PageIndex::kDiskSpace},
    {kCapture, SetText<&Options::capturePath>},
    {L"--cpu-graph=", Choose<&Options::cpuGraph, kCpuGraphs>, PageIndex::kPerformance,
     N_(L"%1 (valid modes: overall, logical, efficiency, numa)")},
    {L"--gpu-graph=", SetGpuGraph, PageIndex::kPerformance, N_(L"%1 (valid modes: overall, engines)")},
    {L"--device=", SetToken<&Options::device, ParseDeviceToken>, PageIndex::kPerformance, N_(L"%1 (valid devices: %2)"),
     ListDeviceTokens},
    {L"--show-kernel-times", Set<&Options::showKernelTimes, true>, PageIndex::kPerformance},
    {L"--theme=", Choose<&Options::theme, kThemes>, {}, N_(L"%1 (valid themes: dark, light)")},
    {L"--display=",
     Choose<&Options::displayMode, ui::kDisplayModeWords>,
     {},
     N_(L"%1 (valid displays: color, mono, green, amber, blue)")},
    {L"--record=",
     Choose<&Options::recordTarget, kRecordTargets>,
     {},
     N_(L"%1 (valid targets: summary, power-and-freq, benchmarks, cpu, gpu, npu)")},
    {L"--record-timestamp", Set<&Options::recordTimestamp, true>},
    {L"--record-seconds=", SetCount<&Options::recordSeconds, INT_MAX>},
    {L"--click-status=", Choose<&Options::clickStatus, kStatusItems>, {}, N_(L"%1 (valid targets: health, ip)")},
    {L"--window-size=",
     Choose<&Options::windowSize, kWindowSizes>,
     {},
     N_(L"%1 (valid sizes: normal, narrow, wide, short, tiny)")},
    {L"--popout-skin=", SetPopoutSkin},
    {L"--popout-size=", SetPopoutSize, {}, N_(L"%1 (expected WIDTHxHEIGHT, minimum 174x142)")},

    {.name = L"--hide-kernel-times", .apply = Set<&Options::showKernelTimes, false>, .activates = false},
    {.name = L"--simulate-gpus=",
     .apply = SetCount<&Options::simulatedGpuCount, kMaxSimulatedGpus>,
     .activates = false},
    {.name = L"--simulate-provider-health=",
     .apply = Choose<&Options::simulatedProviderHealth, kHealthStates>,
     .error = N_(L"%1 (valid states: healthy, degraded, unavailable, mixed)"),
     .activates = false},
};

}  // namespace

std::wstring HarnessError::Text() const { return FormatPlaceholders(pattern, {argument, choices}); }

HarnessOptions ParseHarnessArguments(std::span<const std::wstring> arguments) {
  const bool explicit_smoke = std::ranges::count(arguments, kSmoke) != 0;
  HarnessOptions options;
  for (const std::wstring& argument : arguments) {
    const Option* option = std::ranges::find_if(kOptions, [&](const Option& known) { return known.Matches(argument); });
    if (option == std::end(kOptions)) continue;
    options.active = options.active || option->activates;
    if (option->page) options.page = option->page;

    // A capture replaces a file, which a stray argument must not be enough for.
    if (option->name == kCapture && !explicit_smoke) {
      options.error = {L"--capture requires an explicit --smoke token"};
      options.popoutSkinAfterErrors = false;
    } else if (!option->apply(options, argument.substr(option->name.size()))) {
      options.error = {option->error, argument, option->choices ? option->choices() : L""};
      options.popoutSkinAfterErrors = false;
    }
  }
  return options;
}

void NotePopoutSkinMissing(HarnessOptions& options) {
  if (options.error && !options.popoutSkinAfterErrors) return;
  options.error = {N_(L"%1 (skin was not found in the shared Skins folders)"),
                   L"--popout-skin=" + Utf8ToWide(options.popoutSkin.value_or(""))};
}

}  // namespace zorv::host
