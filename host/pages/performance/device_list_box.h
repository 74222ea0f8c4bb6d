// The Performance page's list of devices, in the shell's side list. Rows can be dragged into another order.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "host/shell/live_history.h"
#include "host/shell/side_list.h"
#include "host/shell/snapshot_feed.h"

namespace zorv::host {

class DeviceListBox final : ISideListOwner {
 public:
  struct Events {
    std::function<void()> selectionChanged;
    std::function<void(POINT screen_point)> contextMenu;
  };

  DeviceListBox(SideList& list, LiveHistory& history, const SnapshotFeed& snapshots, const SettingsStore& settings,
                Events events);

  // Refills the list only when the devices have changed, so that scrolling and dragging go on undisturbed.
  void Update();
  void SelectPerformanceDevice(int index);

 private:
  // The page goes on showing the device that was pressed; only the list shows where it would land.
  struct Drag {
    core::SeriesKey device;  // not its index: the rows may change meanwhile
    int startY = 0;
    bool moving = false;
    int target = 0;  // the row it would be dropped on
  };

  int ItemHeight() const override;
  void PaintItem(const PaintContext& context, const RECT& rect, int index, bool selected) override;
  void OnItemSelected(int index) override { SelectPerformanceDevice(index); }
  MessageResult HandleListInput(const Message& message) override;

  int RowAt(int y) const;  // goes on counting beyond both ends of the list
  bool HasRow(int index) const;
  void BeginDrag(POINT point);
  void ContinueDrag(POINT point);
  void Drop();
  void ShowSelectedDevice();
  void ShowContextMenu(POINT screen_point);

  SideList& list_;
  LiveHistory& history_;
  const SnapshotFeed& snapshots_;
  const SettingsStore& settings_;
  Events events_;
  std::optional<std::uint64_t> filled_generation_;
  std::optional<Drag> drag_;
};

// The index of a device's row.
std::optional<int> FindDeviceRow(const DeviceList& devices, const core::SeriesKey& device);

}  // namespace zorv::host
