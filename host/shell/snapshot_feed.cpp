#include "host/shell/snapshot_feed.h"

#include <algorithm>

#include "core/model/printf.h"
#include "host/shell/window_messages.h"
#include "providers/windows/sampling_log.h"

namespace zorv::host {
namespace {

// Like a key's own repeat: a tap takes one sample, and only holding takes more.
constexpr UINT kHeldDelayMs = 300;
constexpr UINT kHeldRepeatMs = 50;
constexpr double kFadeMs = 5000;
// A snapshot is overdue this many periods of the cadence after the last one, and never sooner than the least: a pass
// on a machine under load may well take longer than one short period.
constexpr std::int64_t kOverduePeriods = 4;
constexpr std::uint64_t kLeastOverdueMs = 2000;

std::uint64_t OverdueAfterMs(std::int64_t interval_ns) {
  return std::max<std::uint64_t>(kLeastOverdueMs, kOverduePeriods * interval_ns / core::kNsPerMillisecond);
}

core::SharedSnapshot WithCpuScaled(const core::SystemSnapshot& snapshot, double factor) {
  auto copy = std::make_shared<core::SystemSnapshot>(snapshot);
  const auto scale = [factor](core::MetricReading& reading) {
    if (reading.value) *reading.value *= factor;
  };
  for (core::ProcessSnapshot& process : copy->processes) scale(process.cpuPercent);
  for (core::ExitedProcessSnapshot& exited : copy->exitedProcesses) scale(exited.process.cpuPercent);
  for (core::SessionSnapshot& session : copy->sessions) scale(session.cpuPercent);
  return copy;
}

}  // namespace

SnapshotFeed::SnapshotFeed(MessageRouter& messages, SettingsStore& settings, core::ISnapshotSource& source)
    : messages_(messages),
      settings_(settings),
      pending_(messages.Window(), WM_APP_SNAPSHOT_READY),
      engine_(
          source, [this](core::SharedSnapshot snapshot) { pending_.Put(std::move(snapshot)); }, settings->updateSpeed) {
  ApplyUpdateSpeed();
  settings.Watch(&AppSettings::updateSpeed, [this] { ApplyUpdateSpeed(); });
  settings.Watch(&AppSettings::perCoreCpuStatistics, [this] { RebuildDisplaySnapshot(); });

  messages.OnMessage(WM_APP_SNAPSHOT_READY, [this](const Message&) { TakePendingSnapshot(); });
  // The key's release goes to whichever program has the keyboard by then.
  messages.OnMessage(WM_ACTIVATEAPP, [this](const Message& message) {
    if (!message.wParam) SetRefreshHeld(false);
  });
  messages.OnTimer(IDT_REFRESH_HELD, [this] {
    RequestRefreshNow();
    messages_.StartTimer(IDT_REFRESH_HELD, kHeldRepeatMs);
  });
  messages.OnTimer(IDT_SNAPSHOT_OVERDUE, [this] { CheckForStall(); });
  // Showing, hiding, minimising and restoring the window each end with this message; going to another virtual desktop
  // and coming back send it none.
  for (const UINT message : {UINT{WM_WINDOWPOSCHANGED}, UINT{WM_APP_CLOAKING_CHANGED}}) {
    messages.OnMessage(message, [this](const Message&) {
      if (IsWindowShowing(messages_.Window()) != watching_) WatchForStall();
    });
  }
  messages.OnShutdown([this] { engine_.DisablePublication(); });
}

void SnapshotFeed::Start() {
  engine_.Start();
  AwaitSnapshot(GetTickCount64());
  // Paused means standing still, not showing nothing.
  if (settings_->updateSpeed == core::UpdateSpeed::kPaused) RequestRefreshNow();
}

void SnapshotFeed::RequestRefreshNow() {
  engine_.RequestRefreshNow();
  // At a cadence the next snapshot is awaited already, and asking again must not put off noticing that it is late.
  if (settings_->updateSpeed != core::UpdateSpeed::kPaused || refresh_awaited_) return;
  refresh_awaited_ = true;
  AwaitSnapshot(GetTickCount64());
}

void SnapshotFeed::SetRefreshHeld(bool held) {
  if (std::exchange(refresh_held_, held) == held) return;
  if (held) {
    RequestRefreshNow();
    messages_.StartTimer(IDT_REFRESH_HELD, kHeldDelayMs);
  } else {
    messages_.StopTimer(IDT_REFRESH_HELD);
  }
}

const core::ProcessSnapshot* SnapshotFeed::FindProcessRow(const core::ProcessKey& key, bool* exited) const {
  if (exited) *exited = false;
  if (!display_) return nullptr;
  const auto live = std::ranges::find(display_->processes, key, &core::ProcessSnapshot::key);
  if (live != display_->processes.end()) return &*live;
  for (const core::ExitedProcessSnapshot& gone : display_->exitedProcesses) {
    if (gone.process.key != key) continue;
    if (exited) *exited = true;
    return &gone.process;
  }
  return nullptr;
}

std::optional<std::uint64_t> SnapshotFeed::ExitTick(const core::ProcessKey& key) const {
  const auto found = exit_ticks_.find(key);
  return found == exit_ticks_.end() ? std::nullopt : std::optional(found->second);
}

void SnapshotFeed::OnSnapshot(Stage stage, std::function<void()> observer) {
  observers_[static_cast<int>(stage)].push_back(std::move(observer));
}

void SnapshotFeed::OnOverdue(std::function<void()> observer) { overdue_observers_.push_back(std::move(observer)); }

void SnapshotFeed::TakePendingSnapshot() { TakeWaitingSnapshot(); }

bool SnapshotFeed::TakeWaitingSnapshot() {
  std::optional<core::SharedSnapshot> snapshot = pending_.Take();
  if (!snapshot) return false;
  InstallFixture(filter_ ? filter_(std::move(*snapshot)) : std::move(*snapshot));
  overdue_ = false;
  refresh_awaited_ = false;
  AwaitSnapshot(GetTickCount64());
  for (const auto& stage : observers_) {
    for (const auto& observer : stage) observer();
  }
  return true;
}

void SnapshotFeed::InstallFixture(core::SharedSnapshot snapshot) {
  latest_ = std::move(snapshot);
  RebuildDisplaySnapshot();
  NoteExitTicks();
}

void SnapshotFeed::ApplyUpdateSpeed() {
  const core::UpdateSpeed speed = settings_->updateSpeed;
  engine_.SetCadence(speed);
  if (speed != core::UpdateSpeed::kPaused) sampling_interval_ns_ = core::CadenceInterval(speed);
  AwaitSnapshot(GetTickCount64());  // the engine starts again at the new cadence
}

void SnapshotFeed::AwaitSnapshot(std::uint64_t since_ms) {
  awaited_since_ms_ = since_ms;
  WatchForStall();
}

// Only while the window shows, where a stall could pass for current readings; when all is well the timer is put off
// by every snapshot and never fires.
void SnapshotFeed::WatchForStall() {
  watching_ = IsWindowShowing(messages_.Window());
  const bool awaited = !overdue_ && (settings_->updateSpeed != core::UpdateSpeed::kPaused || refresh_awaited_);
  if (!watching_ || !awaited) return messages_.StopTimer(IDT_SNAPSHOT_OVERDUE);
  const std::uint64_t waited_ms = GetTickCount64() - awaited_since_ms_;
  const std::uint64_t limit_ms = OverdueAfterMs(sampling_interval_ns_);
  if (waited_ms >= limit_ms) return CheckForStall();
  messages_.StartTimer(IDT_SNAPSHOT_OVERDUE, static_cast<UINT>(limit_ms - waited_ms));
}

void SnapshotFeed::CheckForStall() {
  // A snapshot that waits here had its message lost on the way.
  if (TakeWaitingSnapshot()) return providers::AppendSamplingLogLine("snapshot taken late: its message never came");
  const std::uint64_t waited_ms = GetTickCount64() - awaited_since_ms_;
  if (waited_ms < OverdueAfterMs(sampling_interval_ns_)) return WatchForStall();
  messages_.StopTimer(IDT_SNAPSHOT_OVERDUE);
  overdue_ = true;
  providers::AppendSamplingLogLine(
      core::Printf("snapshot overdue: none for %llu ms", static_cast<unsigned long long>(waited_ms)));
  for (const auto& observer : overdue_observers_) observer();
}

void SnapshotFeed::RebuildDisplaySnapshot() {
  if (!latest_) return;
  const int factor = settings_->perCoreCpuStatistics ? std::max(1, latest_->logicalProcessorCount) : 1;
  cpu_scale_factor_ = factor;
  display_ = factor == 1 ? latest_ : WithCpuScaled(*latest_, factor);
}

void SnapshotFeed::NoteExitTicks() {
  const std::uint64_t now = GetTickCount64();
  std::unordered_map<core::ProcessKey, std::uint64_t> ticks;
  for (const core::ExitedProcessSnapshot& exited : latest_->exitedProcesses) {
    const std::uint64_t age_ms =
        std::max<std::int64_t>(0, latest_->steadyTimeNs - exited.exitedAtNs) / core::kNsPerMillisecond;
    ticks[exited.process.key] = ExitTick(exited.process.key).value_or(now - std::min(age_ms, now));
  }
  exit_ticks_ = std::move(ticks);
}

std::optional<double> RecentChangeFade(std::uint64_t tick, std::uint64_t now) {
  const double age_ms = now > tick ? static_cast<double>(now - tick) : 0;
  return age_ms < kFadeMs ? std::optional(1 - age_ms / kFadeMs) : std::nullopt;
}

}  // namespace zorv::host
