// The Summary page: the whole machine on one canvas, and who kept it busy, now or at a moment chosen on its graphs.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "host/pages/summary/history_hint.h"
#include "host/pages/summary/history_view.h"
#include "host/pages/summary/summary_scene.h"
#include "host/shell/feature_links.h"
#include "host/shell/graph_clock.h"
#include "host/shell/live_history.h"
#include "host/shell/page_canvas.h"
#include "host/shell/process_links.h"

namespace zorv::host {

class SummaryPage final : public IPage, public ICanvasView, public IRecordableView {
 public:
  SummaryPage(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots, PageHost& pages,
              PageCanvas& canvas, const Animator& animator, const LiveHistory& history, GraphClock& clock,
              IDeviceNavigator& devices, IProcessNavigator& processes, IProcessIcons& icons);

  void Leave() override;
  void Refresh() override;

  void Paint(const PaintContext& context, const RECT& bounds) override;
  MessageResult HandleInput(const Message& message) override;
  bool HasOverlay() const override { return hint_.IsShown(); }

  void PaintFrame(const PaintContext& context, const RECT& bounds) override;
  void ReleaseFrameState() override { recording_.Clear(); }

  const SummaryLayoutRects& CanvasLayout() { return LayoutFor(screen_, canvas_.Bounds(), canvas_.Dpi()); }
  const HistorySelection& Selection() const { return view_.Selection(); }
  const TopProcessList& ListedProcesses() const { return screen_.paint.processes; }

 private:
  // A place where the page is painted, and what was worked out for it.
  struct Surface {
    // Assigning over it would free each bitmap while it is still selected into its context.
    void Clear() { const Surface old = std::exchange(*this, {}); }

    std::optional<SummaryLayoutRects> layout;
    bool processesListed = false;
    SummaryPaintState paint;
  };

  void ForgetDerived();
  const SummaryModel& Model();
  const SummaryLayoutRects& LayoutFor(Surface& surface, const RECT& bounds, int dpi);
  void ListProcesses(TopProcessList& list, std::size_t capacity) const;
  HICON IconOf(const ProcessAttributionRow& row) const;
  void PaintSurface(Surface& surface, const PaintContext& context, const RECT& bounds);
  std::vector<RECT> Plots();
  void InvalidatePlots();

  std::optional<GraphMoment> SummaryHistoryTimeAt(POINT point);
  void ChangeView(const std::function<void()>& change);
  void CloseSummaryHistory();
  void OnMouseMove(POINT point);
  void OnMouseLeave();
  void OnButtonDown(POINT point);
  void OnButtonUp(POINT point);
  bool SetGraphCursor();
  void ShowScaleMenu(POINT screen_point);
  void ShowKeyboardMenu();
  bool FilterInput(const MSG& message);
  void HandleSummaryClick(POINT point);

  std::vector<SummaryFocusTarget> FocusTargets();
  bool PressKey(WPARAM key);
  void MoveFocusTo(std::optional<std::size_t> target);
  void FollowFocusedProcess();
  void InvalidateFocusRing();
  void PaintFocusRing(const PaintContext& context);

  void FadeHint();
  void DismissHint();

  MessageRouter& messages_;
  const SettingsStore& settings_;
  const SnapshotFeed& snapshots_;
  PageHost& pages_;
  PageCanvas& canvas_;
  const Animator& animator_;
  const LiveHistory& history_;
  const GraphClock& clock_;
  IDeviceNavigator& devices_;
  IProcessNavigator& processes_;
  IProcessIcons& icons_;

  std::optional<SummaryModel> model_;
  Surface screen_, recording_;
  SummaryHistoryView view_{history_.AttributionHistory()};
  HistoryHint hint_;
  bool fixed_memory_scale_ = false;
  bool tracking_mouse_ = false;
  bool click_begun_ = false;  // the button went down off the graphs, and not to close the history view
  bool has_focus_ = false;
  std::optional<std::size_t> focus_;                 // in FocusTargets, once the keyboard has been used
  std::optional<core::ProcessKey> focused_process_;  // whose row focus_ is on
};

}  // namespace zorv::host
