#include "host/shell/graph_clock.h"

#include <algorithm>
#include <utility>

#include "core/model/clock.h"
#include "host/shell/animator.h"
#include "host/shell/live_history.h"
#include "host/shell/message_router.h"
#include "host/shell/snapshot_feed.h"

namespace zorv::host {
namespace {

constexpr std::int64_t kLongestGlideInIntervals = 4;

}  // namespace

GraphClock::GraphClock(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots,
                       const LiveHistory& history, Animator& animator)
    : messages_(messages), settings_(settings), snapshots_(snapshots), history_(history), animator_(animator) {
  snapshots.OnSnapshot(SnapshotFeed::Stage::kDerive, [this] { FollowNewestSample(); });
  messages.OnFrameTimer(IDT_SMOOTH_GRAPHS, [this] { Tick(); });
  // The next sample starts the timer again, at the new rate.
  settings.Watch(&AppSettings::visualFrameRate, [this] { Settle(); });
}

void GraphClock::AddView(std::function<bool()> is_showing, std::function<void(bool step)> repaint_plots) {
  views_.push_back({std::move(is_showing), std::move(repaint_plots)});
}

void GraphClock::FollowNewestSample() {
  const std::int64_t target = history_.Graphs().LastGraphTime();
  if (target == glide_.Target()) return;
  const std::int64_t arrival = core::SteadyNowNs();
  const std::int64_t since_last = arrival - std::exchange(last_arrival_ns_, arrival);
  if (now_ == 0 || !ShouldGlide()) return Settle();

  // The glide ends as the next sample is due.
  const std::int64_t interval = snapshots_.SamplingIntervalNs();
  const std::int64_t duration = snapshots_.RefreshHeld() ? std::min(since_last, interval) : interval;
  glide_.GlideTo(target, arrival, duration, kLongestGlideInIntervals * interval);
  ArmTick();
}

// For when the newest part of the graphs has moved by the next whole pixel, but at most once a frame.
void GraphClock::ArmTick() {
  const std::int64_t due = glide_.ArrivalAt(now_ + history_.GraphPixelInterval());
  const std::int64_t wait_ms = (due - core::SteadyNowNs() + 999'999) / 1'000'000;
  const auto period = static_cast<UINT>(std::max<std::int64_t>(animator_.FramePeriod(), wait_ms));
  if (!messages_.StartTimer(IDT_SMOOTH_GRAPHS, period)) Settle();
}

void GraphClock::Tick() {
  if (!ShouldGlide()) return Settle();
  if (!animator_.IsReadyForFrame()) return ArmTick();
  const std::int64_t position = glide_.PositionAt(core::SteadyNowNs());
  if (position == glide_.Target()) return Settle();
  // The newest part of the graphs moves in whole pixels, so that no frame is spent on a picture that moved less.
  // Older parts move at their own, slower rates.
  const std::int64_t pixel = history_.GraphPixelInterval();
  if (const std::int64_t pixels = (position - now_) / pixel; pixels > 0) MoveTo(now_ + pixels * pixel, true);
  ArmTick();
}

void GraphClock::Settle() {
  if (messages_.IsTimerRunning(IDT_SMOOTH_GRAPHS)) messages_.StopTimer(IDT_SMOOTH_GRAPHS);
  glide_.JumpTo(history_.Graphs().LastGraphTime());
  MoveTo(glide_.Target(), false);
}

void GraphClock::MoveTo(std::int64_t time, bool step) {
  if (std::exchange(now_, time) == time) return;
  animator_.JoinFrame();
  for (const View& view : views_) {
    if (view.isShowing()) view.repaintPlots(step);
  }
}

bool GraphClock::ShouldGlide() const {
  return animator_.FramePeriod() != 0 && settings_->updateSpeed != core::UpdateSpeed::kPaused &&
         std::ranges::any_of(views_, [](const View& view) { return view.isShowing(); });
}

}  // namespace zorv::host
