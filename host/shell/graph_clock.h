// The time at the right edge of every history graph. It glides to each new sample at the visual frame rate, and jumps
// there while motion is off, updates are paused or no graph is showing. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/history/graph_glide.h"
#include "host/settings/settings_store.h"

namespace zorv::host {

class Animator;
class LiveHistory;
class MessageRouter;
class SnapshotFeed;

class GraphClock {
 public:
  GraphClock(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots, const LiveHistory& history,
             Animator& animator);

  // Graph time; 0 before the first sample. It moves only together with a call to the views that are showing, so a
  // graph that is repainted in parts has no seams.
  std::int64_t Now() const { return now_; }

  // `is_showing` is asked at every frame. It must be false for a window that is hidden or minimised. `repaint_plots`
  // is told whether the time took a step of the motion, which is best painted at once, or jumped, as it does with
  // each new sample while motion is off, when the page is about to be repainted anyway.
  void AddView(std::function<bool()> is_showing, std::function<void(bool step)> repaint_plots);

 private:
  struct View {
    std::function<bool()> isShowing;
    std::function<void(bool step)> repaintPlots;
  };

  void FollowNewestSample();
  void Tick();
  void ArmTick();
  void Settle();
  void MoveTo(std::int64_t time, bool step);
  bool ShouldGlide() const;

  MessageRouter& messages_;
  const SettingsStore& settings_;
  const SnapshotFeed& snapshots_;
  const LiveHistory& history_;
  Animator& animator_;
  std::vector<View> views_;
  GraphGlide glide_;
  std::int64_t now_ = 0;
  std::int64_t last_arrival_ns_ = 0;
};

}  // namespace zorv::host
