/*
 * Turns snapshots into what the pages read: graph history, per-process attribution, smoothed CPU
 * and the device list. RecordSnapshot adds the latest snapshot to the histories during the derive
 * stage. The getters work from the display snapshot, computing a result when it is first asked for
 * and keeping it in derived_. That cache is emptied by a new recording, a settings change or
 * another display snapshot, so references into it must not be held across those. The device list
 * is reached through CurrentDevices, which brings it up to date first.
 */
#include "host/shell/live_history.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "host/history/canonical_metrics.h"
#include "host/history/performance_devices.h"
#include "host/history/top_processes.h"
#include "host/render/rect.h"
#include "host/shell/message_router.h"
#include "host/shell/snapshot_feed.h"
#include "providers/windows/sampling_log.h"

namespace zorv::host {
namespace {

// `context` carries the address of the running maximum; returning TRUE keeps the enumeration going
// to the next monitor.
BOOL CALLBACK WidestMonitorProc(HMONITOR, HDC, RECT* bounds, LPARAM context) {
  int& widest = *reinterpret_cast<int*>(context);
  widest = std::max<int>(widest, Width(*bounds));
  return TRUE;
}

int WidestMonitor() {
  int widest = 0;
  EnumDisplayMonitors(nullptr, nullptr, WidestMonitorProc, reinterpret_cast<LPARAM>(&widest));
  return widest;
}

// A kind other than storage or network gets the flag for GPUs, so a new kind that can be combined
// needs a branch here.
const UiFlag& CombinedFlag(core::DeviceKind kind) {
  if (kind == core::DeviceKind::kStorage) return ui::kCombinedDisks;
  return kind == core::DeviceKind::kNetwork ? ui::kCombinedNetwork : ui::kCombinedGpus;
}

// Bundled into one comparable value, so that a single watch covers the three settings that shape
// the graphs.
auto GraphSettings(const AppSettings& settings) {
  return std::tuple(settings.graphPixelsPerUpdate, settings.compressedGraphTime, settings.graphHistoryMultiplier);
}

std::string SavedDeviceOrder(const AppSettings& settings) { return settings.GetUiString(ui::kPerformanceDeviceOrder); }

}  // namespace

LiveHistory::LiveHistory(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots)
    : settings_(settings), snapshots_(snapshots), smoothing_(settings->ReadUiFlag(ui::kSmoothProcessCpu)) {
  // Must precede the first recording, which passes width_limit_ on to the graphs as part of their
  // extent.
  UpdateGraphHistoryCapacity();
  for (const UINT message : {WM_DISPLAYCHANGE, WM_FONTCHANGE}) {
    messages.OnMessage(message, [this](const Message&) { UpdateGraphHistoryCapacity(); });
  }

  snapshots.OnSnapshot(SnapshotFeed::Stage::kDerive, [this] { RecordSnapshot(); });
  settings.OnChange([this](const AppSettings&, const AppSettings& now) {
    // Language, units, combined rows and more go into what is derived, and settings change rarely.
    derived_ = {};
    smoothing_ = now.ReadUiFlag(ui::kSmoothProcessCpu);
    ForgetRescaledCpu();
  });
  settings.Watch(GraphSettings, [this] { graphs_.ResizeGraphHistory(Extent()); });
  settings.Watch(SavedDeviceOrder, [this] { RefreshPerformanceDevices(); });
}

std::int64_t LiveHistory::GraphPixelInterval() const {
  return host::GraphPixelInterval(snapshots_.SamplingIntervalNs(), settings_->graphPixelsPerUpdate);
}

std::optional<double> LiveHistory::SmoothedCpu(const core::ProcessKey& key) const {
  return smoothing_ ? smoothed_cpu_.Find(key) : std::nullopt;
}

ProcessExclusion LiveHistory::SelfExclusion() const {
  return MakeSelfExclusion(GetCurrentProcessId(), settings_->showSelfInReports);
}

// The indices are kept with the snapshot they were computed from, since they mean nothing for
// another one. Without a snapshot an empty list is kept, and it goes when the first one arrives.
const std::vector<std::size_t>& LiveHistory::AttributableProcesses() const {
  std::optional<std::vector<std::size_t>>& indices = CurrentDerived().attributable;
  if (indices) return *indices;
  const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot();
  return snapshot ? indices.emplace(host::AttributableProcesses(*snapshot, SelfExclusion())) : indices.emplace();
}

AttributionRows LiveHistory::TopProcesses(std::size_t limit) const {
  const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot();
  if (!snapshot) return {};
  return LiveTopProcesses(*snapshot, AttributableProcesses(), SelfExclusion(),
                          settings_->ReadUiFlag(ui::kShowExitedProcesses), limit);
}

AttributionRows LiveHistory::RowsAt(std::int64_t time, AttributionSort sort, std::size_t limit) const {
  AttributionRows rows = attribution_.RowsAt(time, sort, limit);
  // The record is made from the unscaled latest snapshot, so the scale is applied to the copy that
  // is handed out. A change of scale then needs no rewriting of history.
  ScaleAttributionCpu(rows, snapshots_.CpuScaleFactor());
  return rows;
}

AttributionRows LiveHistory::RangeAverages(std::int64_t a, std::int64_t b, AttributionSort sort,
                                           std::size_t limit) const {
  const std::shared_ptr<const AttributionRows> all = attribution_.CachedRangeRows(a, b, sort);
  // The cached rows are shared, so they are copied before scaling; scaling them in place would
  // multiply them again at the next call. Only the first `limit` rows are copied: with a limit of
  // 5 and 3 rows, 3.
  AttributionRows rows(all->begin(), all->begin() + static_cast<std::ptrdiff_t>(std::min(limit, all->size())));
  ScaleAttributionCpu(rows, snapshots_.CpuScaleFactor());
  return rows;
}

const DeviceList& LiveHistory::Devices() const { return CurrentDevices(); }

const std::vector<core::DeviceSnapshot>& LiveHistory::PopoutDevices() const {
  std::optional<std::vector<core::DeviceSnapshot>>& rows = CurrentDerived().devices;
  if (rows) return *rows;
  const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot();
  if (!snapshot) return rows.emplace();
  return rows.emplace(BuildPerformanceDevices(*snapshot, ThermalHotspot(), Combined(), simulated_gpu_count_));
}

// Keeps the panel of one device. Asking for another series overwrites it, and with it what an
// earlier reference points to.
const DeviceDetailPanel& LiveHistory::DeviceDetailPanelFor(const core::DeviceSnapshot& device) const {
  Derived& derived = CurrentDerived();
  if (derived.detailsKey != device.series) {
    derived.details = BuildDeviceDetailPanel(device, snapshots_.DisplaySnapshot().get(), ThermalHotspot());
    derived.detailsKey = device.series;
  }
  return derived.details;
}

// Going through CurrentDevices applies the index to the refreshed list, not to one left from an
// earlier snapshot.
bool LiveHistory::SelectPerformanceDevice(std::size_t index) { return CurrentDevices().SelectPerformanceDevice(index); }

bool LiveHistory::SelectDeviceKind(core::DeviceKind kind) { return CurrentDevices().SelectFirstOfKind(kind); }

void LiveHistory::MoveDevice(std::size_t from, std::size_t to) {
  // Moves the row in the list first, since the order stored below is read back from it; a refused
  // move stores nothing.
  if (!CurrentDevices().MoveRow(from, to)) return;
  // A record that holds another order than the one the list was built from keeps it, with this one row moved.
  settings_.Change(
      [](AppSettings& settings, const std::string& shown, const std::string& order, std::size_t to) {
        const std::string saved = SavedDeviceOrder(settings);
        settings.SetUiString(ui::kPerformanceDeviceOrder, saved == shown ? order : MoveInSavedOrder(saved, order, to));
      },
      SavedDeviceOrder(settings_.Get()), devices_.OrderText(), to);
}

bool LiveHistory::IsCombinedDeviceShown(core::DeviceKind kind) const { return Combined().Has(kind); }

void LiveHistory::SetCombinedDeviceShown(core::DeviceKind kind, bool shown) {
  // Skips the write when nothing changes, because a settings change would empty derived_ and the
  // results would be computed again.
  if (settings_->ReadUiFlag(CombinedFlag(kind)) != shown) settings_.SetFlag(CombinedFlag(kind), shown);
}

void LiveHistory::SetStartDeviceKind(std::optional<core::DeviceKind> kind) {
  devices_.SetStartDeviceKind(kind);
  RefreshPerformanceDevices();
}

void LiveHistory::SetHarnessDeviceKind(std::optional<core::DeviceKind> kind) {
  devices_.SetHarnessDeviceKind(kind);
  RefreshPerformanceDevices();
}

void LiveHistory::SetSimulatedGpuCount(int count) {
  simulated_gpu_count_ = count;
  // The device rows were built with the old count, and the display snapshot alone would not reveal
  // that.
  derived_ = {};
}

void LiveHistory::SetProviderHealthSimulation(ProviderHealthSimulation mode) {
  snapshots_.SetFilter(
      [mode](core::SharedSnapshot snapshot) { return SimulateProviderHealth(std::move(snapshot), mode); });
}

// The order of the steps matters: the CPU scale is checked before smoothing, and the graphs take
// the snapshot before the attribution asks them for its graph time. Smoothing reads the display
// snapshot, while the histories take the latest one.
void LiveHistory::RecordSnapshot() {
  const core::SharedSnapshot& snapshot = snapshots_.LatestSnapshot();
  if (!snapshot) return;
  derived_ = {};

  // Comes before the update, so that a sample at the new scale is not blended with values at the
  // old one.
  ForgetRescaledCpu();
  smoothed_cpu_.UpdateSmoothedProcessCpu(*snapshots_.DisplaySnapshot(), smoothing_);
  clock_meter_.Note(CanonicalCpuFrequency(*snapshot));
  // The extent is passed with each snapshot, which is how a width limit raised by a new monitor
  // reaches the graphs.
  graphs_.IngestSnapshotHistory(*snapshot, {.extent = Extent(),
                                            .combined = Combined(),
                                            .samplingIntervalNs = snapshots_.SamplingIntervalNs(),
                                            .refreshHeld = snapshots_.RefreshHeld(),
                                            .simulatedGpuCount = simulated_gpu_count_,
                                            .logBreak = providers::AppendSamplingLogLine});
  // After the graphs, which may just have pushed their time ahead.
  attribution_.Record(*snapshot, graphs_.GraphTimeOf(snapshot->steadyTimeNs), SelfExclusion());
}

LiveHistory::Derived& LiveHistory::CurrentDerived() const {
  const core::SharedSnapshot& display = snapshots_.DisplaySnapshot();
  // The weak pointer does not keep an old snapshot alive, and once that is gone it locks to null,
  // so a new snapshot at the same address is not mistaken for it. The assignment also empties the
  // other cached results.
  if (derived_.snapshot.lock() != display) derived_ = {.snapshot = display};
  return derived_;
}

// Updates the list at most once for each filling of derived_, unless a refresh was asked for.
// After a new snapshot with the same devices, devicesListed is false and the update in place
// succeeds, so the rows stay; a second call finds it true and does nothing.
DeviceList& LiveHistory::CurrentDevices() const {
  if (!snapshots_.DisplaySnapshot()) return devices_;
  const bool is_listed = std::exchange(CurrentDerived().devicesListed, true);
  // The request is tested first, so that it is used up even when the list is current, and it
  // forces a full refresh with the saved order. Otherwise that happens when the update in place
  // reports failure.
  if (std::exchange(refresh_devices_, false) ||
      (!is_listed && !devices_.UpdatePerformanceDevicesInPlace(PopoutDevices()))) {
    devices_.RefreshPerformanceDevices(PopoutDevices(), SavedDeviceOrder(settings_.Get()));
  }
  return devices_;
}

GraphExtent LiveHistory::Extent() const {
  return {settings_->graphPixelsPerUpdate, settings_->compressedGraphTime, settings_->graphHistoryMultiplier,
          width_limit_};
}

// The flags are given by position: disks, network, GPUs. Swapping two of them would still compile.
CombinedKinds LiveHistory::Combined() const {
  return {settings_->ReadUiFlag(ui::kCombinedDisks), settings_->ReadUiFlag(ui::kCombinedNetwork),
          settings_->ReadUiFlag(ui::kCombinedGpus)};
}

// Changes the limit alone; the graphs receive it with the next snapshot or the next change of the
// graph settings. Going from a monitor 2560 pixels wide to one of 1920 keeps the larger limit.
void LiveHistory::UpdateGraphHistoryCapacity() {
  // It never shrinks, so that unplugging a monitor for a moment costs no history.
  width_limit_ = std::max(width_limit_, GraphHistoryWidthLimit(WidestMonitor()));
}

// Averages gathered at one scale cannot be continued at another. Storing the new scale while
// comparing the old one clears them once per change, whether a snapshot or a setting brought it.
void LiveHistory::ForgetRescaledCpu() {
  const double scale = snapshots_.CpuScaleFactor();
  if (std::exchange(smoothed_cpu_scale_, scale) != scale) smoothed_cpu_.Clear();
}

}  // namespace zorv::host
