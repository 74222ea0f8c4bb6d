// Owns the sampling engine and brings its newest snapshot to the user-interface thread, where all of this runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/model/system_snapshot.h"
#include "core/sampling/sampling_engine.h"
#include "host/settings/settings_store.h"
#include "host/shell/latest_result.h"
#include "host/shell/message_router.h"

namespace zorv::host {

class SnapshotFeed {
 public:
  // Subscribers run in this order, so that views always find what is derived from the snapshot up to date.
  enum class Stage { kDerive, kShow };

  SnapshotFeed(MessageRouter& messages, SettingsStore& settings, core::ISnapshotSource& source);

  void Start();
  void RequestRefreshNow();
  // While F5 is held, samples follow each other as fast as they can be shown.
  void SetRefreshHeld(bool held);
  bool RefreshHeld() const { return refresh_held_; }
  // The cadence of the last update speed that was not "paused".
  std::int64_t SamplingIntervalNs() const { return sampling_interval_ns_; }

  // Null before the first snapshot. The display snapshot has the processor figures of processes and sessions
  // multiplied by CpuScaleFactor(); while that is 1 the two are the same object.
  const core::SharedSnapshot& LatestSnapshot() const { return latest_; }
  const core::SharedSnapshot& DisplaySnapshot() const { return display_; }
  double CpuScaleFactor() const { return cpu_scale_factor_; }

  // In the display snapshot: among the live processes, then among the exited ones.
  const core::ProcessSnapshot* FindProcessRow(const core::ProcessKey& key, bool* exited = nullptr) const;
  // When a process of the snapshot's exited list ended, by GetTickCount64.
  std::optional<std::uint64_t> ExitTick(const core::ProcessKey& key) const;

  void OnSnapshot(Stage stage, std::function<void()> observer);
  // Takes the snapshot that waits, if one does.
  void TakePendingSnapshot();

  // True once a snapshot that was due has not come for several periods of the cadence, until one comes: what is shown
  // is then no longer current. Only judged while the window shows.
  bool IsOverdue() const { return overdue_; }
  void OnOverdue(std::function<void()> observer);

  // For the self-test: changes each published snapshot on its way in, or stands in for it until the next arrives.
  void SetFilter(std::function<core::SharedSnapshot(core::SharedSnapshot)> filter) { filter_ = std::move(filter); }
  void InstallFixture(core::SharedSnapshot snapshot);

 private:
  bool TakeWaitingSnapshot();
  void ApplyUpdateSpeed();
  void RebuildDisplaySnapshot();
  void NoteExitTicks();
  void AwaitSnapshot(std::uint64_t since_ms);
  void WatchForStall();
  void CheckForStall();

  MessageRouter& messages_;
  const SettingsStore& settings_;
  core::SharedSnapshot latest_;
  core::SharedSnapshot display_;
  double cpu_scale_factor_ = 1;
  std::int64_t sampling_interval_ns_ = core::kNsPerSecond;
  bool refresh_held_ = false;
  std::unordered_map<core::ProcessKey, std::uint64_t> exit_ticks_;
  std::function<core::SharedSnapshot(core::SharedSnapshot)> filter_;
  std::vector<std::function<void()>> observers_[2];
  std::vector<std::function<void()>> overdue_observers_;
  std::uint64_t awaited_since_ms_ = 0;  // by GetTickCount64: the last snapshot, or what asked for the next
  bool refresh_awaited_ = false;        // a sample asked for while paused
  bool overdue_ = false;
  bool watching_ = false;  // while the window shows
  Handoff<core::SharedSnapshot> pending_;
  core::SamplingEngine engine_;  // last: its thread uses the hand-off
};

// From 1 at `tick` to 0 five seconds later, and nothing from then on.
std::optional<double> RecentChangeFade(std::uint64_t tick, std::uint64_t now);

}  // namespace zorv::host
