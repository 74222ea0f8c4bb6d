/*
 * Keeps the side list in step with the device rows of the live history, and turns mouse input on
 * it into selection, reordering and a context menu. Update either refills the list or merely
 * repaints it, and PaintItem reads each row from the same history. A left press selects a row and
 * opens a drag, moves of the mouse then shift only the list's own selection, and the release moves
 * the device in the history. Losing the mouse capture cancels the drag and puts the history's
 * selection back.
 */
#include "host/pages/performance/device_list_box.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/pages/performance/device_painter.h"
#include "host/render/device_text.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr int kDipsPerSample = 2;

}  // namespace

std::optional<int> FindDeviceRow(const DeviceList& devices, const core::SeriesKey& device) {
  const auto found = std::ranges::find(devices.Rows(), device, &core::DeviceSnapshot::series);
  if (found == devices.Rows().end()) return std::nullopt;
  return static_cast<int>(found - devices.Rows().begin());
}

DeviceListBox::DeviceListBox(SideList& list, LiveHistory& history, const SnapshotFeed& snapshots,
                             const SettingsStore& settings, Events events)
    : list_(list), history_(history), snapshots_(snapshots), settings_(settings), events_(std::move(events)) {}

void DeviceListBox::Update() {
  const DeviceList& devices = history_.Devices();
  const int rows = static_cast<int>(devices.Rows().size());
  // Rows may have gone since the last mouse move, so the target is pulled back into range, or to 0
  // when none are left.
  if (drag_) drag_->target = std::clamp(drag_->target, 0, std::max(rows - 1, 0));
  const int selected = drag_ ? drag_->target : static_cast<int>(devices.SelectedIndex().value_or(0));
  // The empty optional equals no generation, so the first call fills the list.
  if (std::exchange(filled_generation_, devices.Generation()) == devices.Generation() &&
      std::cmp_equal(list_.Count(), devices.Rows().size())) {
    if (list_.Selected() != selected) list_.Select(selected);
    // Unchanged rows still need repainting, because their graphs and values are live.
    return list_.Invalidate();
  }
  std::vector<std::wstring> titles;
  for (const core::DeviceSnapshot& device : devices.Rows()) {
    titles.push_back(PerformanceDeviceTitle(device, snapshots_.DisplaySnapshot()->logicalProcessorCount));
  }
  list_.Fill(*this, titles, selected);
}

void DeviceListBox::SelectPerformanceDevice(int index) {
  // HasRow has to come first, since a negative index would turn into a huge one in the cast.
  if (!HasRow(index) || history_.Devices().SelectedIndex() == static_cast<std::size_t>(index)) return;
  history_.SelectPerformanceDevice(index);
  events_.selectionChanged();
}

int DeviceListBox::ItemHeight() const { return kDeviceRowHeightDips; }

void DeviceListBox::PaintItem(const PaintContext& context, const RECT& rect, int index, bool selected) {
  if (!HasRow(index)) return;
  // The small graphs step with the samples; gliding would repaint the list all the time for half a pixel.
  const GraphHistory& graphs = history_.Graphs();
  // At 100% scaling and one sample a second, a sample is 2 pixels wide and a column spans
  // 500,000,000 ns.
  const std::int64_t ns_per_column = snapshots_.SamplingIntervalNs() / context.Scale(kDipsPerSample);
  PaintDeviceRow(context, rect, history_.Devices().Rows()[index], graphs,
                 {MakeGraphTimeAxis(graphs.LastGraphTime(), ns_per_column, false, 0), settings_->smoothGraphCurves});

  // Dragged from row 4 to row 1, the device lands above row 1, so the line is at that row's top;
  // from 1 to 4 it is at the bottom of row 4.
  const int from = drag_ ? FindDeviceRow(history_.Devices(), drag_->device).value_or(index) : index;
  if (!selected || from == index) return;
  RECT rest = Inset(rect, context.Scale(6), 0);
  const int thickness = context.Scale(2);
  FillSolid(context.dc, from > index ? TakeTop(rest, thickness) : TakeBottom(rest, thickness),
            context.theme.AccentColor());
}

MessageResult DeviceListBox::HandleListInput(const Message& message) {
  switch (message.id) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      BeginDrag(message.Point());
      return 0;
    case WM_MOUSEMOVE:
      if (drag_) ContinueDrag(message.Point());
      return 0;
    case WM_LBUTTONUP:
      if (drag_) Drop();
      return 0;
    case WM_CAPTURECHANGED:
      if (std::exchange(drag_, std::nullopt)) ShowSelectedDevice();
      return 0;
    case WM_CONTEXTMENU:
      ShowContextMenu(message.Point());
      return 0;
    default:
      return std::nullopt;
  }
}

int DeviceListBox::RowAt(int y) const {
  // Flooring a double gives row -1 for a point just above the first row, where integer division
  // would give 0. The least height of 1 covers an error result.
  const double height = std::max(ListBox_GetItemHeight(list_.Window(), 0), 1);
  return ListBox_GetTopIndex(list_.Window()) + static_cast<int>(std::floor(y / height));
}

bool DeviceListBox::HasRow(int index) const {
  return index >= 0 && std::cmp_less(index, history_.Devices().Rows().size());
}

void DeviceListBox::BeginDrag(POINT point) {
  SetFocus(list_.Window());
  const int index = RowAt(point.y);
  if (!HasRow(index)) return;
  SelectPerformanceDevice(index);
  SetCapture(list_.Window());
  drag_ = {.device = history_.Devices().Rows()[index].series, .startY = point.y, .target = index};
}

void DeviceListBox::ContinueDrag(POINT point) {
  // A click that slips over the edge of a row must not reorder the list.
  drag_->moving |= std::abs(point.y - drag_->startY) > ListBox_GetItemHeight(list_.Window(), 0) / 4;
  if (!drag_->moving) return;
  // In this order an empty list gives 0, not -1.
  const int target = std::max(0, std::min(RowAt(point.y), list_.Count() - 1));
  if (std::exchange(drag_->target, target) != target) list_.Select(target);
}

void DeviceListBox::Drop() {
  // drag_ must be empty before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise be taken
  // for a cancelled drag.
  const Drag drag = *std::exchange(drag_, std::nullopt);
  ReleaseCapture();
  const std::optional<int> from = FindDeviceRow(history_.Devices(), drag.device);
  if (!from || *from == drag.target || !HasRow(drag.target)) return ShowSelectedDevice();
  history_.MoveDevice(*from, drag.target);
  events_.selectionChanged();
}

void DeviceListBox::ShowSelectedDevice() {
  if (const std::optional<std::size_t> selected = history_.Devices().SelectedIndex()) {
    list_.Select(static_cast<int>(*selected));
  }
  list_.Invalidate();
}

void DeviceListBox::ShowContextMenu(POINT screen_point) {
  // WM_CONTEXTMENU carries -1, -1 when it comes from the keyboard.
  if (screen_point.x == -1 && screen_point.y == -1) {
    RECT item{};
    if (list_.Selected() >= 0 && ListBox_GetItemRect(list_.Window(), list_.Selected(), &item) != LB_ERR) {
      screen_point = Center(item);
      ClientToScreen(list_.Window(), &screen_point);
    } else {
      GetCursorPos(&screen_point);
    }
  } else {
    POINT point = screen_point;
    ScreenToClient(list_.Window(), &point);
    if (!Contains(ClientRect(list_.Window()), point) || !HasRow(RowAt(point.y))) return;
    SelectPerformanceDevice(RowAt(point.y));
  }
  events_.contextMenu(screen_point);
}

}  // namespace zorv::host
