// Everything that views derive from the stream of snapshots, kept up to date for all of them. What must not miss a
// snapshot is recorded as it arrives; the rest is worked out when a view first asks, so that it costs nothing while no
// view is showing. References last until the next snapshot or change of settings. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/history/attribution_history.h"
#include "host/history/clock_meter.h"
#include "host/history/device_details.h"
#include "host/history/device_list.h"
#include "host/history/graph_history.h"
#include "host/history/simulation.h"
#include "host/history/smoothed_process_cpu.h"
#include "host/settings/settings_store.h"

namespace zorv::host {

class MessageRouter;
class SnapshotFeed;

class LiveHistory {
 public:
  LiveHistory(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots);

  // Graphs and meters. GraphClock has the time at their right edge.
  const GraphHistory& Graphs() const { return graphs_; }
  std::int64_t GraphPixelInterval() const;
  const HotspotSummary& ThermalHotspot() const { return graphs_.ThermalHotspot(); }
  std::optional<double> ClockMeterLevel() const { return clock_meter_.Level(); }

  // Nothing while smoothing is off, or for a process that it has no value of: show the snapshot's own figure then.
  std::optional<double> SmoothedCpu(const core::ProcessKey& key) const;

  // Top processes, with their processor figures scaled like the display snapshot's. Times are graph times.
  ProcessExclusion SelfExclusion() const;
  // Positions in the display snapshot's process list, the busiest first.
  const std::vector<std::size_t>& AttributableProcesses() const;
  // The busiest right now, with those that have just exited if the user wants to see them. Keep the result.
  AttributionRows TopProcesses(std::size_t limit) const;
  AttributionRows RowsAt(std::int64_t time, AttributionSort sort, std::size_t limit) const;
  // Cached, so asking at every paint is cheap; a range with other entries in it may take tens of milliseconds.
  AttributionRows RangeAverages(std::int64_t a, std::int64_t b, AttributionSort sort, std::size_t limit) const;
  // For finding entries; its own rows are not scaled.
  const ProcessAttributionHistory& AttributionHistory() const { return attribution_; }

  // The devices of the display snapshot; none before the first. Changing them repaints nothing.
  const DeviceList& Devices() const;
  // The same rows by kind and name, whatever order the user chose.
  const std::vector<core::DeviceSnapshot>& PopoutDevices() const;
  const DeviceDetailPanel& DeviceDetailPanelFor(const core::DeviceSnapshot& device) const;
  // False when there is no such row.
  bool SelectPerformanceDevice(std::size_t index);
  bool SelectDeviceKind(core::DeviceKind kind);
  // Selects the moved row and saves the new order.
  void MoveDevice(std::size_t from, std::size_t to);
  bool IsCombinedDeviceShown(core::DeviceKind kind) const;
  void SetCombinedDeviceShown(core::DeviceKind kind, bool shown);
  // Has the list ordered, and its selection chosen, afresh: for a page that is entered or refreshed.
  void RefreshPerformanceDevices() { refresh_devices_ = true; }
  void SetStartDeviceKind(std::optional<core::DeviceKind> kind);

  // For the self-test.
  void SetHarnessDeviceKind(std::optional<core::DeviceKind> kind);
  void SetSimulatedGpuCount(int count);
  void SetProviderHealthSimulation(ProviderHealthSimulation mode);
  // Records the feed's newest snapshot. That happens by itself, except after SnapshotFeed::InstallFixture.
  void RecordSnapshot();

 private:
  // What is worked out on demand, for one display snapshot under one set of settings.
  struct Derived {
    std::weak_ptr<const core::SystemSnapshot> snapshot;
    std::optional<std::vector<core::DeviceSnapshot>> devices;
    bool devicesListed = false;
    std::optional<std::vector<std::size_t>> attributable;
    std::optional<core::SeriesKey> detailsKey;
    DeviceDetailPanel details;
  };

  Derived& CurrentDerived() const;
  DeviceList& CurrentDevices() const;
  GraphExtent Extent() const;
  CombinedKinds Combined() const;
  void UpdateGraphHistoryCapacity();
  void ForgetRescaledCpu();

  SettingsStore& settings_;
  SnapshotFeed& snapshots_;
  GraphHistory graphs_;
  ProcessAttributionHistory attribution_;
  SmoothedProcessCpu smoothed_cpu_;
  ClockMeter clock_meter_;
  std::uint64_t width_limit_ = 0;
  double smoothed_cpu_scale_ = 1;
  bool smoothing_ = false;
  int simulated_gpu_count_ = 1;
  mutable Derived derived_;
  mutable DeviceList devices_;
  mutable bool refresh_devices_ = false;
};

}  // namespace zorv::host
