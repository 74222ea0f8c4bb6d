#include "host/recorder/trace/flight_recorder_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "host/render/dpi.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr int kMargin = 16;
constexpr int kButtonsLeft = 104, kButtonTop = 68, kButtonHeight = 30, kButtonGap = 8;
constexpr std::array kLiveButtonWidths = {86, 92, 76};
constexpr std::array kReplayButtonWidths = {84, 88, 116};
constexpr int kReplayClockRoom = 150;
constexpr int kViewportTop = 116;
constexpr int kBlockGap = 12, kPlainRowHeight = 205, kGridRowHeight = 285, kNoteHeight = 64;
constexpr int kTwoColumnWidth = 860;
constexpr std::uint64_t kMostCoresInTwoColumns = 12;

void LayoutControls(FlightRecorderLayout& layout, const FlightRecorderView& view, int right, int dpi) {
  const auto scale = [dpi](int dips) { return ScaleForDpi(dips, dpi); };
  const bool replaying = view.mode == FlightRecorderMode::kReplay;
  int x = scale(kButtonsLeft);
  for (const int width : std::span(replaying ? kReplayButtonWidths : kLiveButtonWidths).first(view.buttons.size())) {
    layout.buttons.push_back(RectAt(x, scale(kButtonTop), scale(width), scale(kButtonHeight)));
    x += scale(width) + scale(kButtonGap);
  }
  const int buttons_right = layout.buttons.back().right;
  int status_left = buttons_right + scale(10);
  if (replaying) {
    const int left = buttons_right + scale(14);
    layout.timeline = {left, scale(76), std::max(left, right - scale(kReplayClockRoom)), scale(90)};
    status_left = layout.timeline.right + scale(8);
  }
  layout.status = {status_left, scale(69), right - scale(24), scale(99)};
}

void LayoutBlocks(FlightRecorderLayout& layout, const FlightRecorderView& view, int right, int dpi) {
  const auto scale = [dpi](int dips) { return ScaleForDpi(dips, dpi); };
  const int columns = right >= scale(kTwoColumnWidth) && view.coreCount <= kMostCoresInTwoColumns ? 2 : 1;
  const int margin = scale(kMargin), gap = scale(kBlockGap);
  const int width = (right - 2 * margin - gap * (columns - 1)) / columns;

  int top = layout.viewport.top + margin;
  for (std::span rest = view.blocks; !rest.empty();) {
    const std::span row = rest.first(std::min<std::size_t>(columns, rest.size()));
    const bool has_grid = std::ranges::any_of(row, [](const SeriesBlock& block) { return !block.items.empty(); });
    const int height = scale(has_grid ? kGridRowHeight : kPlainRowHeight);
    for (int column = 0; column < std::ssize(row); ++column) {
      layout.blocks.push_back(RectAt(margin + column * (width + gap), top, width, height));
    }
    top += height + gap;
    rest = rest.subspan(row.size());
  }
  layout.note = {margin, top, right - margin, top + scale(kNoteHeight)};
  layout.contentHeight = layout.note.bottom - layout.viewport.top;
}

}  // namespace

int FlightRecorderLayout::ScrollMax() const { return std::max(contentHeight - Height(viewport), 0); }

FlightRecorderLayout LayoutFlightRecorder(const FlightRecorderView& view, const RECT& client, int dpi) {
  const auto scale = [dpi](int dips) { return ScaleForDpi(dips, dpi); };
  const auto band = [&](int top, int bottom) {
    return RECT{scale(kMargin), scale(top), client.right - scale(kMargin), scale(bottom)};
  };
  const int viewport_top = scale(kViewportTop);
  FlightRecorderLayout layout{
      .title = band(10, 39),
      .summary = band(40, 62),
      .card = band(64, 104),
      .viewport = {client.left, viewport_top, client.right, std::max<int>(client.bottom, viewport_top)}};
  LayoutControls(layout, view, client.right, dpi);
  if (!view.blocks.empty()) LayoutBlocks(layout, view, client.right, dpi);
  return layout;
}

std::vector<RECT> LayoutItemGrid(const RECT& area, int count, int gap) {
  const double aspect = std::max(static_cast<double>(Width(area)) / std::max(Height(area), 1), 1.0);
  const int columns = std::max(static_cast<int>(std::ceil(std::sqrt(count * aspect))), 1);
  const int rows = std::max((count + columns - 1) / columns, 1);
  const int width = std::max((Width(area) - gap * (columns - 1)) / columns, 1);
  const int height = std::max((Height(area) - gap * (rows - 1)) / rows, 1);
  std::vector<RECT> cells;
  cells.reserve(count);
  for (int i = 0; i < count; ++i) {
    cells.push_back(
        RectAt(area.left + i % columns * (width + gap), area.top + i / columns * (height + gap), width, height));
  }
  return cells;
}

}  // namespace zorv::host
