#include "host/pages/performance/performance_layout.h"

#include <algorithm>
#include <cmath>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/ui_fonts.h"

namespace zorv::host {
namespace {

using core::DeviceKind;

// In DIPs.
constexpr int kSideMargin = 28;
constexpr int kGraphTop = 112;
constexpr int kShortestGraph = 80;
constexpr int kShortestGraphPair = 250;
constexpr int kPanelGap = 28;
constexpr int kGpuCellGap = 5;
constexpr int kColumnGap = 18;
constexpr int kStatisticPitch = 34;
constexpr int kPropertyPitch = 20;
constexpr int kNarrowestPropertyColumn = 190;

int ShortestPanel(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::kCpu:
      return 214;
    case DeviceKind::kMemory:
      return 172;
    case DeviceKind::kStorage:
    case DeviceKind::kNetwork:
    case DeviceKind::kGpu:
    case DeviceKind::kNpu:
      return 130;
    default:
      return 88;
  }
}

int RowsFor(std::size_t count, int columns) { return (static_cast<int>(count) + columns - 1) / columns; }

// Pixels that are left over are spread among the cells, so that the grid ends where the area does.
std::vector<RECT> GridCells(const RECT& area, std::size_t count, int columns, int gap) {
  const int rows = RowsFor(count, columns);
  const auto x_of = [&](int column) { return area.left + (Width(area) + gap) * column / columns; };
  const auto y_of = [&](int row) { return area.top + (Height(area) + gap) * row / rows; };
  std::vector<RECT> cells;
  cells.reserve(count);
  for (int i = 0; i < static_cast<int>(count); ++i) {
    const LONG left = x_of(i % columns), top = y_of(i / columns);
    cells.push_back(
        {left, top, std::max(left + 1, x_of(i % columns + 1) - gap), std::max(top + 1, y_of(i / columns + 1) - gap)});
  }
  return cells;
}

class LayoutBuilder {
 public:
  LayoutBuilder(const DeviceView& view, const RECT& bounds, int dpi)
      : view_(view), bounds_(bounds), fonts_(CreateUiFonts(dpi)), layout_{.bounds = bounds, .dpi = dpi} {}

  PerformanceLayout Build() {
    PlaceHeader();
    PlaceGraphAndPanel();
    layout_.graphTitle = TitleAbove(layout_.graph);
    if (view_.key.kind == DeviceKind::kCpu) PlaceCpuModeButton();
    if (view_.hasEngines) PlaceGpuToggle();
    if (view_.subtitleLink) PlaceSubtitleLink();
    if (view_.transferRate && Height(layout_.graph) >= Scale(kShortestGraphPair)) PlaceSecondGraph();
    if (!view_.memoryCells.empty()) PlaceMemoryBand();
    if (!view_.cells.empty()) {
      layout_.cells = view_.key.kind == DeviceKind::kCpu ? ProcessorCells() : GpuCells(layout_.graph, view_.cells);
    }
    PlaceStatistics();
    PlaceProperties();
    return std::move(layout_);
  }

 private:
  int Scale(int dips) const { return ScaleForDpi(dips, layout_.dpi); }

  // Across the view, `margin` inside both sides. All three are DIPs.
  RECT Band(int margin, int top, int bottom) const {
    return {bounds_.left + Scale(margin), bounds_.top + Scale(top), bounds_.right - Scale(margin),
            bounds_.top + Scale(bottom)};
  }

  RECT TitleAbove(const RECT& graph) const {
    return {graph.left, graph.top - Scale(22), graph.right, graph.top - Scale(2)};
  }

  void PlaceHeader() {
    layout_.title = Band(24, 4, 46);
    // A font with a tall ascent is raised, or its descenders would touch the meter.
    layout_.title.top = std::min<LONG>(layout_.title.top, bounds_.top + Scale(35) - fonts_.titleMetrics.ascent);
    layout_.subtitle = Band(26, 72, 94);

    // A rate gets room for its longest form, so that the meter keeps its length.
    const std::wstring_view widest =
        view_.key.kind == DeviceKind::kNetwork ? std::wstring_view(L"000.00 MB/sec") : view_.live.text;
    const int text_width = MeasureText(view_.needsAdministrator ? fonts_.body : fonts_.heading, widest).cx;
    RECT line = Band(24, 43, 73);
    layout_.liveValue = TakeRight(line, std::max(Scale(122), text_width));
    layout_.meter = Band(26, 48, 66);
    layout_.meter.right = layout_.liveValue.left - Scale(8);
  }

  void PlaceSubtitleLink() {
    const std::wstring& link = view_.subtitleLink->value;
    RECT rest = layout_.subtitle;
    TakeLeft(rest, MeasureText(fonts_.body, view_.subtitle.substr(0, view_.subtitle.find(link))).cx);
    layout_.subtitleLink = TakeLeft(rest, MeasureText(fonts_.body, link).cx);
  }

  int StatisticColumns() const { return Width(bounds_) < Scale(620) ? 2 : 4; }
  int PropertyColumns() const {
    return Width(bounds_) < Scale(2 * kSideMargin + 2 * kNarrowestPropertyColumn + kColumnGap) ? 1 : 2;
  }
  int StatisticsHeight(std::size_t count) const {
    return count == 0 ? 0 : RowsFor(count, StatisticColumns()) * Scale(kStatisticPitch) + Scale(6);
  }

  void PlaceGraphAndPanel() {
    const int rows_height = StatisticsHeight(view_.details.statistics.size()) +
                            RowsFor(view_.details.properties.size(), PropertyColumns()) * Scale(kPropertyPitch);
    const int panel_bottom = bounds_.bottom - Scale(14);
    RECT graph = Band(kSideMargin, kGraphTop, kGraphTop);
    int graph_height =
        panel_bottom - std::max(rows_height, Scale(ShortestPanel(view_.key.kind))) - Scale(kPanelGap) - graph.top;
    // The memory band will make the graph about a sixth taller, which must not cost the panel a row.
    if (!view_.memoryCells.empty()) graph_height = graph_height * 6 / 7 - 1;
    graph.bottom = graph.top + std::max(graph_height, Scale(kShortestGraph));
    layout_.graph = graph;
    layout_.panel = {graph.left, graph.bottom + Scale(kPanelGap), graph.right, panel_bottom};
  }

  void PlaceCpuModeButton() {
    RECT line = Band(kSideMargin, kGraphTop - 24, kGraphTop);
    layout_.cpuModeButton = TakeRight(line, Scale(270));
    const int label_width = MeasureTranslatedText(fonts_.body, CpuGraphModeName(view_.modes.cpu)).cx;
    layout_.graphTitle.right -= label_width + Scale(26);
  }

  void PlaceGpuToggle() {
    const int segment = 2 * Scale(14) + std::max(MeasureTranslatedText(fonts_.body, N_(L"Overall")).cx,
                                                 MeasureTranslatedText(fonts_.body, N_(L"Engines")).cx);
    RECT line = Band(kSideMargin, 0, kGraphTop - 8);
    if (Width(line) < 2 * segment) return;
    line.top = line.bottom - std::max(Scale(18), fonts_.bodyMetrics.height + Scale(4));
    const RECT engines = TakeRight(line, segment);
    layout_.gpuToggle = {TakeRight(line, segment), engines};
    layout_.graphTitle.right = layout_.subtitle.right = line.right - Scale(8);
  }

  void PlaceSecondGraph() {
    constexpr int kFirstGraphPercent = 57;
    RECT rest = layout_.graph;
    layout_.graph = TakeTop(rest, (Height(rest) - Scale(34)) * kFirstGraphPercent / 100);
    TakeTop(rest, Scale(34));
    TakeBottom(rest, Scale(8));
    layout_.secondGraph = rest;
    layout_.secondGraphTitle = TitleAbove(rest);
  }

  // Each memory graph counts for a third of an equal share of the height, and all of it grows into the panel.
  void PlaceMemoryBand() {
    const auto count = static_cast<int>(view_.memoryCells.size());
    const int gap = Scale(kGpuCellGap), gaps = gap * (count - 1), height = Height(layout_.graph);
    const int band_height = std::max((height - gaps) / count / 3, 1) * count + gaps;
    const int growth = std::max(height - band_height - gap, 1) / 4;
    layout_.graph.bottom += growth;
    layout_.panel.top += growth;
    layout_.memoryBand = TakeBottom(layout_.graph, band_height);
    TakeBottom(layout_.graph, gap);
    layout_.memoryCells = GpuCells(layout_.memoryBand, view_.memoryCells);
  }

  RECT PlotIn(const RECT& cell, int header) const {
    const LONG left = cell.left + Scale(3), top = cell.top + header;
    return {left, top, std::max(left + 1, cell.right - Scale(3)), std::max(top + 1, cell.bottom - Scale(3))};
  }

  std::vector<GraphCellLayout> ProcessorCells() const {
    constexpr double kWiderThanSquare = 1.15;
    const RECT& area = layout_.graph;
    const double aspect = static_cast<double>(std::max(Width(area), 0)) / std::max(Height(area), 1);
    const auto count = static_cast<int>(view_.cells.size());
    const int columns = std::clamp(static_cast<int>(std::ceil(std::sqrt(aspect * count) / kWiderThanSquare)), 1, count);

    // The first cell is the smallest, and decides for all.
    const std::vector<RECT> grid = GridCells(area, count, columns, Scale(4));
    const int height = Height(grid.front());
    const bool has_label = height >= Scale(38) && Width(grid.front()) >= Scale(58);
    std::vector<GraphCellLayout> cells;
    for (std::size_t i = 0; i < grid.size(); ++i) {
      const RECT& cell = grid[i];
      const RECT label{cell.left + Scale(4), cell.top + Scale(3), cell.right - Scale(3), cell.bottom};
      cells.push_back({.cell = cell,
                       .plot = PlotIn(cell, height < Scale(32) ? Scale(2) : std::min(height / 4, Scale(15))),
                       .title = has_label ? CellTitle(label, view_.cells[i].title) : RECT{},
                       .markerSize = Scale(height < Scale(30) ? 3 : 6)});
    }
    return cells;
  }

  // A processor's title may reach down into its plot, as far as the cell goes. It is drawn from the top all the same
  // when its rect ends just below its lowest pixel, and the rect then says whether it does: where it keeps out of the
  // plot, the plot can be painted again alone.
  RECT CellTitle(const RECT& label, std::wstring_view title) const {
    const RECT ink = TextInk(fonts_.small, title, {Width(label), Height(label)}, kCellTextFormat);
    return IsEmpty(ink) ? RECT{} : RECT{label.left, label.top, label.right, label.top + ink.bottom};
  }

  std::vector<GraphCellLayout> GpuCells(const RECT& area, const std::vector<GraphPane>& panes) const {
    const int columns = panes.size() <= 4 ? std::min(static_cast<int>(panes.size()), 2) : 3;
    const int text_height = TextMetricsOf(fonts_.small).height;

    const std::vector<RECT> grid = GridCells(area, panes.size(), columns, Scale(kGpuCellGap));
    const int height = Height(grid.front());
    const int header = height < Scale(34) ? Scale(2) : std::min(height / 2, text_height + Scale(3));
    std::vector<GraphCellLayout> cells;
    for (const RECT& cell : grid) {
      GraphCellLayout& placed = cells.emplace_back(
          GraphCellLayout{.cell = cell, .plot = PlotIn(cell, header), .markerSize = Scale(height < Scale(42) ? 3 : 6)});
      if (header <= Scale(4)) continue;
      placed.title = {cell.left + Scale(4), cell.top + Scale(2), cell.right - Scale(4), cell.top + header};
      placed.value = TakeRight(placed.title, Width(cell) / 3 - Scale(4));
    }
    return cells;
  }

  // Row by row from `top`, as many as fit in the panel.
  std::vector<RECT> PanelSlots(std::size_t count, int columns, int top, int pitch) const {
    const int gap = Scale(kColumnGap);
    const int width = (Width(layout_.panel) - (columns - 1) * gap) / columns;
    std::vector<RECT> slots;
    for (int i = 0; i < static_cast<int>(count); ++i) {
      const RECT slot =
          RectAt(layout_.panel.left + i % columns * (width + gap), top + i / columns * pitch, width, pitch);
      if (slot.bottom > layout_.panel.bottom) break;
      slots.push_back(slot);
    }
    return slots;
  }

  void PlaceStatistics() {
    for (RECT slot :
         PanelSlots(view_.details.statistics.size(), StatisticColumns(), layout_.panel.top, Scale(kStatisticPitch))) {
      const RECT label = TakeTop(slot, Scale(15));
      layout_.statistics.push_back({label, slot});
    }
    if (!layout_.statistics.empty())
      layout_.statistics.back().value.right = layout_.panel.right;  // it has no neighbour
  }

  void PlaceProperties() {
    const std::vector<DetailRow>& rows = view_.details.properties;
    int label_width = Scale(118);
    for (const DetailRow& row : rows) {
      label_width = std::max<int>(label_width, MeasureTranslatedText(fonts_.small, row.label + L":").cx);
    }
    const int top = layout_.panel.top + StatisticsHeight(layout_.statistics.size());
    for (RECT slot : PanelSlots(rows.size(), PropertyColumns(), top, Scale(kPropertyPitch))) {
      const DetailRow& row = rows[layout_.properties.size()];
      const RECT label = TakeLeft(slot, std::min(label_width, std::max(Scale(118), Width(slot) / 2)));
      TakeLeft(slot, Scale(8));
      const bool is_link = row.action != DetailRowAction::kNone;
      layout_.properties.push_back({label, is_link ? TakeLeft(slot, MeasureText(fonts_.small, row.value).cx) : slot});
    }
  }

  const DeviceView& view_;
  const RECT bounds_;
  const UiFonts& fonts_;
  PerformanceLayout layout_;
};

}  // namespace

PerformanceLayout ComputePerformanceLayout(const DeviceView& view, const RECT& bounds, int dpi) {
  return LayoutBuilder(view, bounds, dpi).Build();
}

std::optional<DetailLink> ClickableDetailAt(const DeviceView& view, const PerformanceLayout& layout, POINT point) {
  if (view.subtitleLink && Contains(layout.subtitleLink, point))
    return DetailLink{&*view.subtitleLink, layout.subtitleLink};
  for (std::size_t i = 0; i < layout.properties.size(); ++i) {
    const DetailRow& row = view.details.properties[i];
    const RECT& value = layout.properties[i].value;
    if (row.action != DetailRowAction::kNone && Contains(value, point)) return DetailLink{&row, value};
  }
  return std::nullopt;
}

std::vector<DetailRow> ClickableDetails(const DeviceView& view) {
  std::vector<DetailRow> links;
  if (view.subtitleLink) links.push_back(*view.subtitleLink);
  for (const DetailRow& row : view.details.properties) {
    if (row.action != DetailRowAction::kNone) links.push_back(row);
  }
  return links;
}

bool HitTestCpuGraphModeButton(const PerformanceLayout& layout, POINT point) {
  return layout.cpuModeButton && Contains(*layout.cpuModeButton, point);
}

std::optional<GpuGraphMode> HitTestGpuGraphModeToggle(const PerformanceLayout& layout, POINT point) {
  if (!layout.gpuToggle) return std::nullopt;
  if (Contains(layout.gpuToggle->overall, point)) return GpuGraphMode::kOverall;
  if (Contains(layout.gpuToggle->engines, point)) return GpuGraphMode::kEngines;
  return std::nullopt;
}

}  // namespace zorv::host
