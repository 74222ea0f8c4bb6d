// The Benchmarks page: its side list, its menu, its canvas and the history under it. User-interface thread only.
#pragma once

#include "host/benchmarks/benchmark_runner.h"
#include "host/benchmarks/history/history_pane.h"
#include "host/benchmarks/page/benchmark_layout.h"
#include "host/benchmarks/page/benchmark_painter.h"
#include "host/shell/feature_links.h"
#include "host/shell/menu_bar.h"
#include "host/shell/page_canvas.h"
#include "host/shell/side_list.h"

namespace zorv::host {

// Owns the history, its pane and the runner, and serves as the page, the canvas's view, the side
// list's owner and the runner's owner at once. The last three are private bases, so only the class
// itself hands them out. It registers callbacks that capture this, so it must outlive their use.
class BenchmarksPage final : public IPage, public IRecordableView, ICanvasView, ISideListOwner, IBenchmarkOwner {
 public:
  // body is the work the runner performs; another one can replace RunBenchmark without touching
  // the page.
  BenchmarksPage(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings, PageHost& pages,
                 MenuBar& menus, SideList& side_list, PageCanvas& canvas, BenchmarkBody body = RunBenchmark);

  const BenchmarkRunner& Runner() const { return runner_; }

  void Enter() override;
  void Leave() override;
  void Refresh() override;
  void OnSnapshot() override {}
  PageLayout Layout(const RECT& area, int dpi) override;
  void SelectNthItem(int index) override;

  void PaintFrame(const PaintContext& context, const RECT& bounds) override;
  void ReleaseFrameState() override { frame_cache_.Release(); }

 private:
  void Paint(const PaintContext& context, const RECT& bounds) override;
  MessageResult HandleInput(const Message& message) override;
  bool IsAnimating() const override;
  void Advance(double seconds) override;

  int ItemHeight() const override;
  void PaintItem(const PaintContext& context, const RECT& rect, int index, bool selected) override;
  void OnItemSelected(int index) override;

  std::wstring DiskBenchmarkFolder() const override;
  void OnBenchmarkSelected() override;
  void OnBenchmarkChanged(bool only_progress) override;
  void OnBenchmarkResult(BenchmarkKind kind, double left, double right) override;

  BenchmarkKind Kind() const { return runner_.State().kind; }
  // Guards work on the canvas and the list that makes sense only while the page is on show.
  bool IsCurrent() const { return pages_.Current() == this; }
  BenchmarkLayout CanvasLayout() const;
  BenchmarkView View() const;
  void FillMenu(MenuBuilder& menu) const;
  void ShowControls();
  std::optional<BenchmarkButton> ButtonAt(POINT point) const;
  bool HandleKey(const Message& message);
  void Press(BenchmarkButton button);
  void ChooseDiskBenchmarkFolder();

  SettingsStore& settings_;
  PageHost& pages_;
  SideList& side_list_;
  PageCanvas& canvas_;

  // Must stay above history_pane_, which is built with a reference to it.
  BenchmarkHistory history_;
  BenchmarkHistoryPane history_pane_;
  // Set by Layout and read by ShowControls, so a change of kind takes effect on the controls only
  // after a new layout.
  bool history_shown_ = false;
  // Kept apart from frame_cache_ so that the window and a recording, which may differ in size, do
  // not disturb each other's faces and meter.
  BenchmarkPaintCache screen_cache_;
  BenchmarkPaintCache frame_cache_;
  // Is kChooseFolder only during the disk benchmark: HandleKey sets it there, and each selection
  // resets it.
  BenchmarkButton focus_ = BenchmarkButton::kStart;
  std::optional<BenchmarkButton> pressed_;
  // Last, so it is destroyed first, while the members that its callbacks to this page use still
  // exist.
  BenchmarkRunner runner_;
};

}  // namespace zorv::host
