// The Disk Space page and its menu: measures a drive, all drives or a folder, and shows what takes the space.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/diskspace/page_layout.h"
#include "host/diskspace/page_painter.h"
#include "host/render/focus_navigation.h"
#include "host/render/led_meter_animation.h"
#include "host/settings/settings_store.h"
#include "host/shell/menu_bar.h"
#include "host/shell/page_canvas.h"

namespace zorv::host {

class DiskSpacePage final : public IPage, public ICanvasView {
 public:
  DiskSpacePage(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings, PageHost& pages, MenuBar& menus,
                PageCanvas& canvas, DiskScanner scanner = ScanRealFolders);

  // For the self-test: returns when the page has the result.
  void RunDiskSpaceScanInline(const std::wstring& folder);

  // These two are current while the page is.
  const DiskSpaceModel& Model() const { return model_; }
  const DiskSpaceLayout& Geometry() const { return layout_; }
  const std::optional<DiskSpaceSelection>& Selection() const { return selection_; }

  void Refresh() override;
  void OnSnapshot() override {}
  bool Reload() override;

  void Paint(const PaintContext& context, const RECT& bounds) override;
  MessageResult HandleInput(const Message& message) override;
  bool IsAnimating() const override;
  void Advance(double seconds) override;

 private:
  DiskSpaceGrouping Grouping() const { return settings_->Read(ui::kDiskSpaceGrouping); }
  DiskSpaceVisual Visual() const { return settings_->Read(ui::kDiskSpaceVisual); }
  bool ShowsBalls() const { return model_.visual == DiskSpaceVisual::kBalls && !model_.blocks.empty(); }

  void FillDiskSpaceMenu(MenuBuilder& menu) const;
  void RefreshDiskSpaceTargets();
  void SelectDiskSpaceTarget(DiskSpaceTarget target);
  void ForgetOtherTargetsScan();
  void StartDiskSpaceScan();
  void ConfirmStopDiskSpaceScan();
  template <typename Choice>
  void StoreChoice(const UiChoice<Choice>& setting, std::optional<Choice> choice);

  void RebuildDiskSpaceView();
  void UpdateModel();
  void UpdateLayout();
  void KeepBallsMoving();
  bool BallsMove() const;
  void ClearSelection();

  BallVector InView(POINT point) const;
  void Press(POINT point);
  void Drag(POINT point);
  void OnDiskSpacePageClick(POINT point);
  void TurnWheel(POINT point, int delta);
  void ShowItemMenuAt(POINT screen_point);
  void ShowFocusedItemMenu();
  bool PressKey(WPARAM key);
  void MoveFocus(DiskSpaceFocusArea area, bool forward);
  void MoveFocusInView(ArrowKey arrow);
  void RunControl(std::size_t index);

  // A ball or block, for the keyboard.
  struct ViewTarget {
    std::vector<RECT> ring;
    POINT click{};
  };
  std::vector<ViewTarget> ViewTargets() const;
  std::size_t EntryBelow(const RECT& control) const;
  void ClickViewTarget(POINT point);

  const HWND main_window_;
  SettingsStore& settings_;
  const PageHost& pages_;
  PageCanvas& canvas_;
  DiskSpaceTargets targets_;
  DiskCapacity capacity_;
  DiskSpaceModel model_;
  DiskSpaceLayout layout_;
  DiskSpaceBallsView balls_;
  double motion_left_ = 0;  // seconds; they pass only while the balls can be seen
  std::optional<DiskSpaceSelection> selection_;
  std::optional<DiskSpaceFocus> focus_;  // once the keyboard has been used
  LedMeterAnimation progress_meter_;
  DiskScanSession scan_;
};

}  // namespace zorv::host
