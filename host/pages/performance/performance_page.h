// The Performance page: a list of devices, and the graphs and details of the selected one. User-interface thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "host/pages/performance/cell_backdrop.h"
#include "host/pages/performance/device_list_box.h"
#include "host/pages/performance/performance_layout.h"
#include "host/render/led_meter_animation.h"
#include "host/shell/feature_links.h"
#include "host/shell/graph_clock.h"
#include "host/shell/menu_bar.h"
#include "host/shell/page_canvas.h"
#include "host/shell/performance_painter.h"

namespace zorv::host {

class PerformancePage final : public IDeviceNavigator, public IPerformancePainter, IPage, ICanvasView {
 public:
  PerformancePage(MessageRouter& messages, SettingsStore& settings, const SnapshotFeed& snapshots, LiveHistory& history,
                  GraphClock& clock, PageHost& pages, MenuBar& menus, SideList& side_list, PageCanvas& canvas);

  void OpenDevice(const core::SeriesKey& device) override;
  void OpenDeviceOfKind(core::DeviceKind kind) override;
  // The adapter that carries the default route, or else the first.
  void OpenPrimaryAdapter();

  void PaintPerformanceDevice(const PaintContext& context, const RECT& bounds,
                              const core::DeviceSnapshot& device) override;

  const GraphModes& Modes() const { return modes_; }
  void SetModes(const GraphModes& modes);

 private:
  // A device's view, and its layout for the size at which it was last painted.
  struct Presentation {
    void Fit(const RECT& bounds, int dpi);

    std::weak_ptr<const core::SystemSnapshot> snapshot;
    DeviceView view;
    PerformanceLayout layout;
  };

  void Leave() override;
  void Refresh() override;
  void OnSnapshot() override { Update(); }
  PageLayout Layout(const RECT& area, int dpi) override { return {side_list_.Place(area, dpi)}; }
  void SelectNthItem(int index) override { list_.SelectPerformanceDevice(index); }

  void Paint(const PaintContext& context, const RECT& bounds) override;
  MessageResult HandleInput(const Message& message) override;

  void Update();
  Presentation Present(const core::DeviceSnapshot& device, const Theme& theme) const;
  void RepaintPlots(bool at_once);

  std::optional<DetailLink> LinkAt(std::optional<POINT> point) const;
  bool IsClickable(POINT point) const;
  void MovePointer(std::optional<POINT> point);
  void Click(POINT point);
  bool PressKey(WPARAM key);
  void FollowLink(const DetailRow& row);
  void SetGpuGraphMode(GpuGraphMode mode);

  void FillPerformanceMenu(MenuBuilder& menu);
  void ShowCpuGraphModeMenu();
  void ShowGraphContextMenu(POINT screen_point, const std::vector<DetailRow>& links);
  void RunGraphMenuCommand(int command, core::DeviceKind kind);
  void CopyPerformanceDetails();

  const SettingsStore& settings_;
  const SnapshotFeed& snapshots_;
  LiveHistory& history_;
  const GraphClock& clock_;
  PageHost& pages_;
  SideList& side_list_;
  PageCanvas& canvas_;
  DeviceListBox list_;

  GraphModes modes_;
  std::optional<Presentation> shown_, off_screen_;
  LedMeterAnimation meter_;
  GridBackdrops backdrops_;
  std::optional<POINT> pointer_;
  std::vector<core::SeriesKey> menu_devices_;  // as the Performance menu last listed them
};

}  // namespace zorv::host
