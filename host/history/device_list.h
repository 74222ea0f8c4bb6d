// The performance devices in the user's order, and the selected one, which is followed by its identity while devices
// come and go. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/device_snapshot.h"

namespace zorv::host {

class DeviceList {
 public:
  // Orders the rows, by default when `saved_order` is empty, and carries the selection over.
  void RefreshPerformanceDevices(std::vector<core::DeviceSnapshot> rows, std::string_view saved_order);
  // Takes only the new values. False, and nothing changes, unless these are the same devices under the same names.
  bool UpdatePerformanceDevicesInPlace(const std::vector<core::DeviceSnapshot>& rows);

  const std::vector<core::DeviceSnapshot>& Rows() const { return rows_; }
  // Changes with every full refresh. While it stays the same, a list box or menu of the rows need not be refilled.
  std::uint64_t Generation() const { return generation_; }
  const core::DeviceSnapshot* FirstOfKind(core::DeviceKind kind) const;

  // There is a selection whenever there are rows.
  std::optional<std::size_t> SelectedIndex() const;
  const core::DeviceSnapshot* Selected() const;
  // False when there is no such row.
  bool SelectPerformanceDevice(std::size_t index);
  bool SelectFirstOfKind(core::DeviceKind kind);
  // Selects the first device of the kind at the next refresh that has one.
  void SetStartDeviceKind(std::optional<core::DeviceKind> kind) { start_kind_ = kind; }
  // Does so at every full refresh.
  void SetHarnessDeviceKind(std::optional<core::DeviceKind> kind) { harness_kind_ = kind; }

  // Selects the moved row. False when nothing moved.
  bool MoveRow(std::size_t from, std::size_t to);
  // The order as the settings store it.
  std::string OrderText() const;

 private:
  void CarrySelection();

  std::vector<core::DeviceSnapshot> rows_;
  std::uint64_t generation_ = 0;
  std::optional<core::SeriesKey> selected_key_;
  std::optional<core::DeviceKind> start_kind_, harness_kind_;
};

// A saved order that this list was not built from, with one row moved as the list has it: line `index` of `order` is
// put after the nearest line before it there that `saved` names, or first. Nothing else of `saved` changes. With no
// order saved, both lists had the default order, and `order` is taken whole.
std::string MoveInSavedOrder(std::string_view saved, std::string_view order, std::size_t index);

}  // namespace zorv::host
