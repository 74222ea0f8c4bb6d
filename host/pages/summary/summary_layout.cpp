/*
 * Divides a page's bounds into pixel rectangles and tells which part lies under a point.
 * ComputeSummaryLayout runs three steps in a fixed order, as each reads what an earlier one wrote:
 * the tiles, then the meters, then the plots. The device tiles and the rows of the process panel
 * are not stored but worked out on demand from the stored rectangles. The hit tests and the list
 * of focus targets read the same struct, so they agree on where a part lies.
 */
#include "host/pages/summary/summary_layout.h"

#include <algorithm>

#include "host/render/dpi.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

// All in DIPs.
constexpr int kMargin = 10;
constexpr int kGap = 8;
constexpr int kStripHeight = 76;
constexpr int kShortestPageWithStrip = 580;
constexpr int kNarrowestMeters = 168, kWidestMeters = 220;
constexpr int kNarrowestCentre = 276;  // the process panel gets only what is left beyond this
constexpr int kNarrowestPanel = 139;   // any less would cut the names or the figures
constexpr int kWidestPanel = 360;
constexpr int kShortestTopRow = 255;  // the memory band grows only beyond this
constexpr int kShortestBand = 87, kTallestBand = 177;
constexpr int kBannerHeight = 35;
constexpr int kListMargin = 8, kHeaderTop = 31, kRowsTop = 49, kRowHeight = 18, kListFoot = 7;

class Scaler {
 public:
  explicit Scaler(int dpi) : dpi_(dpi) {}
  int operator()(int dips) const { return ScaleForDpi(dips, dpi_); }

 private:
  int dpi_;
};

void PlaceTiles(SummaryLayoutRects& layout, Scaler s) {
  const int width = Width(layout.bounds), height = Height(layout.bounds);
  // Two margins and two gaps, 2 * (10 + 8) = 36 DIPs. That is what three tiles side by side need,
  // and also what the top row, memory band and device strip need one above another.
  const int spacing = 2 * (s(kMargin) + layout.gap);
  RECT rest = Inset(layout.bounds, s(kMargin), s(kMargin));

  if (height >= s(kShortestPageWithStrip)) {
    layout.deviceStrip = TakeBottom(rest, s(kStripHeight));
    TakeBottom(rest, layout.gap);
  }
  const int spare_height = height - spacing - Height(layout.deviceStrip) - s(kShortestTopRow);
  // The lower bound holds even where spare_height is negative. In DIPs, a height of 400 has no
  // strip and leaves 400 - 36 - 255 = 109 for the band, while 580 has one and leaves 213, which is
  // cut to 177.
  const int band_height = std::clamp(spare_height, s(kShortestBand), s(kTallestBand));
  layout.memoryBand = {rest.left, rest.bottom - band_height, rest.right, rest.bottom};
  // On very low bounds the band can reach above the top of the remaining area; the max keeps that
  // area from getting a negative height.
  rest.bottom = std::max(layout.memoryBand.top - layout.gap, rest.top);

  const int meters_width = std::clamp(width / 5, s(kNarrowestMeters), s(kWidestMeters));
  layout.metersTile = TakeLeft(rest, meters_width);
  TakeLeft(rest, layout.gap);
  // In DIPs, a width of 800 gives meters of 168 and a panel of 800 - 36 - 168 - 276 = 320, with
  // the centre at its narrowest. A width of 618 leaves 138, one too few, so the panel stays all
  // zero and the centre takes its room.
  const int panel_width = std::min(width - spacing - meters_width - s(kNarrowestCentre), s(kWidestPanel));
  if (panel_width >= s(kNarrowestPanel)) {
    layout.processPanel = TakeRight(rest, panel_width);
    TakeRight(rest, layout.gap);
  }
  layout.centreTile = rest;
}

void PlaceMeters(SummaryLayoutRects& layout, Scaler s) {
  const RECT& tile = layout.metersTile;
  // Both side margins together and the three spaces between meters come off before the split. A
  // tile 168 wide gives (168 - 10 - 12) / 4 = 36, and what the division drops stays free at the
  // right.
  const int width = (Width(tile) - s(10) - 3 * s(4)) / 4;
  int left = tile.left + s(5);
  for (RECT& meter : layout.meters) {
    meter = {left, tile.top + s(38), left + width, tile.bottom - s(7)};
    left += width + s(4);
  }
  RECT band = Inset(layout.memoryBand, s(8), s(6));
  // The same width as the meters above, so the bars line up in size.
  layout.memoryMeter = TakeLeft(band, width);
}

void PlacePlots(SummaryLayoutRects& layout, Scaler s, AxisLabelWidths labels) {
  const RECT& tile = layout.centreTile;
  layout.processorPlot = {tile.left + s(10) + labels.left + s(6), tile.top + s(53),
                          tile.right - s(10) - labels.right - s(6), tile.bottom - s(30)};
  const RECT& band = layout.memoryBand;
  // Starts from the right edge of the memory meter, so PlaceMeters must have run.
  layout.memoryPlot = {layout.memoryMeter.right + s(10), band.top + s(34), band.right - s(10), band.bottom - s(28)};
}

}  // namespace

// Each edge is computed from the whole room instead of adding up rounded widths, so the last tile
// ends exactly at the strip's right edge. With room for 764 pixels and three tiles, the widths are
// 254, 255 and 255. `count` must be at least 1, as it divides.
RECT SummaryLayoutRects::DeviceTile(std::size_t index, std::size_t count) const {
  const int i = static_cast<int>(index), n = static_cast<int>(count);
  const int room = std::max(0, Width(deviceStrip) - (n - 1) * gap);
  const int start = deviceStrip.left + i * gap;
  return {start + room * i / n, deviceStrip.top, start + room * (i + 1) / n, deviceStrip.bottom};
}

std::size_t SummaryLayoutRects::ProcessRowCount() const {
  const Scaler s(dpi);
  // A panel 300 DIPs high holds (300 - 49 - 7) / 18 = 13 whole rows. A panel that is all zero
  // gives a negative number here, which the max turns into no rows.
  return std::max(0, (Height(processPanel) - s(kRowsTop) - s(kListFoot)) / s(kRowHeight));
}

RECT SummaryLayoutRects::ProcessHeader() const {
  const Scaler s(dpi);
  return {processPanel.left + s(kListMargin), processPanel.top + s(kHeaderTop), processPanel.right - s(kListMargin),
          processPanel.top + s(kRowsTop)};
}

// Does not check `index` against ProcessRowCount, so a row beyond the count lies below the list.
RECT SummaryLayoutRects::ProcessRow(std::size_t index) const {
  const RECT header = ProcessHeader();
  const int height = ScaleForDpi(kRowHeight, dpi);
  return RectAt(header.left, header.bottom + static_cast<int>(index) * height, Width(header), height);
}

SummaryLayoutRects ComputeSummaryLayout(const RECT& bounds, int dpi, AxisLabelWidths labels) {
  const Scaler s(dpi);
  SummaryLayoutRects layout{.dpi = dpi, .bounds = bounds, .gap = s(kGap)};
  PlaceTiles(layout, s);
  PlaceMeters(layout, s);
  PlacePlots(layout, s, labels);
  return layout;
}

TopListColumns ComputeTopListColumns(const RECT& row, int dpi, TopListHeadings headings) {
  constexpr int kPid = 50, kIcon = 18, kShortestName = 60, kNameGap = 4, kCpu = 45, kMemory = 57;
  constexpr int kAir = 20;  // between the two figures, where the name can spare it
  const Scaler s(dpi);
  // What is left once the icon, the shortest name and both figures have their widths. Negative
  // means that the memory column has to go; the process id needs its own width on top.
  const int spare = Width(row) - s(kIcon) - s(kShortestName) - s(kCpu) - s(kMemory);

  TopListColumns columns;
  RECT rest = row;
  if (headings.withPid && spare >= s(kPid)) {
    columns.pid = TakeLeft(rest, s(kPid));
    columns.pid.right -= s(4);
  }
  // Air is granted only from what remains after the width of the process id, whether or not that
  // column is shown.
  int memory = headings.withMemory && spare >= 0 ? s(kMemory) + std::clamp(spare - s(kPid), 0, s(kAir)) : 0,
      cpu = s(kCpu);
  const int memory_short = memory > 0 ? std::max(headings.memory - memory, 0) : 0;
  const int cpu_short = std::max(headings.cpu - cpu, 0);
  // The name's room above its shortest width, shared out to memory first and then to the
  // processor. In DIPs, a row of 274 with an id column leaves 20; headings of 90 and 60 lack 13
  // and 15, so memory gets 13, the processor 7, and headingsFit is false.
  int room = std::max(Width(rest) - memory - cpu - s(kIcon) - s(kNameGap) - s(kShortestName), 0);
  columns.headingsFit = memory_short + cpu_short <= room;
  const int memory_gain = std::min(memory_short, room);
  memory += memory_gain;
  room -= memory_gain;
  cpu += std::min(cpu_short, room);

  if (memory > 0) columns.memory = TakeRight(rest, memory);
  columns.cpu = TakeRight(rest, cpu);
  columns.icon = TakeLeft(rest, s(kIcon));
  TakeRight(rest, s(kNameGap));
  columns.name = rest;
  return columns;
}

std::optional<AttributionSort> HitTestSummaryGraphs(const SummaryLayoutRects& layout, POINT point) {
  if (Contains(layout.processorPlot, point)) return AttributionSort::kCpu;
  if (Contains(layout.memoryPlot, point)) return AttributionSort::kMemory;
  return std::nullopt;
}

std::optional<std::size_t> ProcessRowAt(const SummaryLayoutRects& layout, POINT point) {
  const RECT first = layout.ProcessRow(0);
  if (!Contains(layout.processPanel, point) || point.y < first.top) return std::nullopt;
  // Only the height decides, so the margins beside a row belong to it. With rows 18 high, 40 below
  // the first top is row 2; a point in the foot gives a row beyond the count and is turned down.
  const std::size_t row = (point.y - first.top) / Height(first);
  return row < layout.ProcessRowCount() ? std::optional(row) : std::nullopt;
}

std::optional<core::DeviceKind> DeviceKindAt(const SummaryLayoutRects& layout, POINT point) {
  using enum core::DeviceKind;
  if (Contains(layout.centreTile, point)) return kCpu;
  if (Contains(layout.memoryBand, point)) return kMemory;

  const RECT& tile = layout.metersTile;
  if (!Contains(tile, point)) return std::nullopt;
  if (point.y < tile.top + ScaleForDpi(kBannerHeight, layout.dpi)) return kCpu;
  // The temperature is the hottest of any device, so its meter leads nowhere.
  constexpr std::optional<core::DeviceKind> kMeterKinds[kSummaryMeterCount] = {kCpu, kCpu, std::nullopt, kGpu};
  // The tile is cut into equal quarters, so the spaces between meters count too: 100 into a tile
  // 168 wide is 400 / 168 = 2, the temperature. This relies on Contains leaving out the right
  // edge, where the index would be 4.
  return kMeterKinds[(point.x - tile.left) * kSummaryMeterCount / Width(tile)];
}

std::vector<SummaryFocusTarget> SummaryFocusTargets(const SummaryLayoutRects& layout, std::size_t process_count,
                                                    std::size_t tile_count) {
  std::vector<SummaryFocusTarget> targets;
  const auto add = [&](const RECT& rect, POINT click, bool is_header = false,
                       std::optional<std::size_t> row = std::nullopt) {
    if (!IsEmpty(rect)) targets.push_back({rect, click, is_header, row});
  };
  // Asks the hit test at the centre, so a target is offered only where a click would find a device
  // kind; the temperature meter drops out this way.
  const auto add_if_leads_somewhere = [&](const RECT& rect) {
    if (DeviceKindAt(layout, Center(rect))) add(rect, Center(rect));
  };
  // One pixel inside the right edge, so that the click still falls within the plot.
  const auto add_graph = [&](const RECT& plot) { add(plot, {plot.right - 1, Center(plot).y}); };

  for (const RECT& meter : layout.meters) add_if_leads_somewhere(meter);
  const RECT& centre = layout.centreTile;
  add_if_leads_somewhere({centre.left, centre.top, centre.right, layout.processorPlot.top});
  add_graph(layout.processorPlot);
  add_if_leads_somewhere(layout.memoryMeter);
  add_graph(layout.memoryPlot);
  if (!IsEmpty(layout.deviceStrip)) {
    for (std::size_t i = 0; i < tile_count; ++i)
      add(layout.DeviceTile(i, tile_count), Center(layout.DeviceTile(i, tile_count)));
  }
  if (!IsEmpty(layout.processPanel)) {
    add(layout.ProcessHeader(), Center(layout.ProcessHeader()), true);
    for (std::size_t i = 0; i < std::min(process_count, layout.ProcessRowCount()); ++i) {
      add(layout.ProcessRow(i), Center(layout.ProcessRow(i)), false, i);
    }
  }
  return targets;
}

// The header is only remembered while the search goes on, because a matching row takes precedence.
// The result is empty if the targets have neither, as when there is no process panel.
std::optional<std::size_t> FocusOfProcess(std::span<const SummaryFocusTarget> targets, const AttributionRows& rows,
                                          const core::ProcessKey& process) {
  std::optional<std::size_t> header;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const std::optional<std::size_t> row = targets[i].processRow;
    if (row && *row < rows.size() && rows[*row].key == process) return i;
    if (targets[i].isProcessHeader) header = i;
  }
  return header;
}

}  // namespace zorv::host
