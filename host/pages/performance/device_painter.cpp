/*
 * Paints a device's full view and its small row in the list, and tells which parts of the view a
 * step of the graphs' motion must paint again. DevicePainter works through one scene in a fixed
 * order, from the page's background over the meter, header and graphs to the mode controls and the
 * details. The background leaves holes for the graphs, which have to fill them. Whole graphs and
 * grid cells end in the same plot painter. The tests for overlapping cells and for plots that
 * nothing else reaches into serve both the painting and the choice of moving parts, so the two
 * agree.
 */
#include "host/pages/performance/device_painter.h"

#include <algorithm>
#include <optional>

#include "host/history/performance_devices.h"
#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/glyphs.h"
#include "host/render/gpu_recording.h"
#include "host/render/gpu_text.h"
#include "host/render/led_dots.h"
#include "host/render/led_meter.h"
#include "host/render/palettes.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"
#include "host/render/rect_index.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

using core::DeviceKind;

// DT_TOP is 0, so taking DT_VCENTER away is enough to put a line at the top.
constexpr UINT kTopLeft = kLineLeft & ~DT_VCENTER;
constexpr UINT kBottomLeft = kTopLeft | DT_BOTTOM;
constexpr int kCellRadiusDips = 3;
constexpr int kGraphRadiusDips = 4;

// The cells lie in rows of equal columns, so two that overlap are neighbours in a row or in a column. A row ends
// where the next cell stands further left.
bool CellsOverlap(std::span<const GraphCellLayout> cells) {
  // Left edges of 0, 50, 100, 0, 50 give three columns, so the fourth cell is compared with the
  // third and with the first. An empty list passes through without a comparison and gives false.
  std::size_t columns = 1;
  while (columns < cells.size() && cells[columns].cell.left >= cells[columns - 1].cell.left) ++columns;
  // In a single column no cell stands further left than the one before, so the search above runs
  // to the end and takes it for a single row. Equal left edges at both ends tell the two apart.
  if (columns == cells.size() && cells.front().cell.left == cells.back().cell.left) columns = 1;
  const auto meet = [&](std::size_t a, std::size_t b) {
    RECT common;
    return IntersectRect(&common, &cells[a].cell, &cells[b].cell) != FALSE;
  };
  for (std::size_t i = 1; i < cells.size(); ++i) {
    if (meet(i, i - 1) || (i >= columns && meet(i, i - columns))) return true;
  }
  return false;
}

// Whether nothing of a cell but its plot reaches into the plot, so that its plot can be repainted alone.
bool KeepsOutOfPlot(const GraphCellLayout& placed, int radius, int thickness) {
  // The frame is tested part by part, since the cell's whole rectangle would meet a plot that lies
  // inside it.
  const auto meets_plot = [&](const RECT& rect) { return !IsEmpty(RectIndex::Common(rect, placed.plot)); };
  return !meets_plot(placed.title) && !meets_plot(placed.value) &&
         std::ranges::none_of(RoundedFrameParts(placed.cell, radius, thickness), meets_plot);
}

// Holds references to the context, the scene and the layout, so it must not outlive them;
// PaintDeviceView keeps it for one expression only. The palettes are worked out once, in the
// constructor.
class DevicePainter {
 public:
  DevicePainter(const PaintContext& context, const DeviceScene& scene)
      : context_(context),
        fonts_(context.fonts),
        scene_(scene),
        view_(scene.view),
        layout_(scene.layout),
        page_(PagePalette(context.theme)),
        colors_(DeviceKindPalette(scene.view.key.kind, context.theme)) {}

  void Paint(LedMeterAnimation& meter) const {
    // The background has to come first, because it would wipe out the header, the meter and the
    // controls, for which it leaves no holes.
    PaintPageBackground();
    PaintPerformanceLiveMeter(meter);
    PaintPerformanceHeader();
    PaintGraphs();
    if (layout_.cpuModeButton) PaintCpuGraphModeButton(*layout_.cpuModeButton);
    if (layout_.gpuToggle) PaintGpuGraphModeToggle(*layout_.gpuToggle);
    if (context_.NeedsPaint(layout_.panel)) PaintDetailPanel();
  }

 private:
  // Not under the graphs, whose own fills cover all but their rounded corners: every frame of their motion would
  // paint those areas twice.
  void PaintPageBackground() const {
    // The exclusions must end with this method, since the graphs are painted next, right inside
    // the holes.
    const ScopedClip around_graphs(context_.dc);
    // An empty rectangle is skipped, since the clip would take an inverted one the other way round.
    const auto exclude = [&](const RECT& covered) {
      if (!IsEmpty(covered)) ExcludeClipRect(context_.dc, covered.left, covered.top, covered.right, covered.bottom);
    };
    const auto exclude_tile = [&](const RECT& graph) {
      if (IsEmpty(graph)) return;
      // Only the core of the rounded fill is left out, so the page's colour still gets under the
      // corners.
      for (const RECT& core : RoundedFillCore(graph, context_.Scale(kGraphRadiusDips))) exclude(core);
    };
    // Cells take the place of the main graph. PaintGrid fills its area to the square corners, so
    // that area can be left out whole. When there are panes but no cells were laid out, PaintGrid
    // returns without drawing, and the background must cover the place.
    if (view_.cells.empty()) {
      exclude_tile(layout_.graph);
    } else if (!layout_.cells.empty()) {
      exclude(layout_.graph);
    }
    if (!layout_.memoryCells.empty()) exclude(layout_.memoryBand);
    if (view_.transferRate) exclude_tile(layout_.secondGraph);
    FillSolid(context_.dc, layout_.bounds, page_.background);
  }

  void Text(std::wstring_view text, const RECT& rect, HFONT font, COLORREF color, UINT format = kTopLeft) const {
    DrawTextClippedRaw(context_.dc, text, rect, {font, color, format});
  }

  // The accents are made for dark pages; as text on a light one they are too pale to read.
  COLORREF Ink(COLORREF accent) const {
    return context_.theme.UsesDarkChrome() ? accent : BlendColor(accent, RGB(0, 0, 0), 0.38);
  }

  void Link(std::wstring_view text, const RECT& rect, HFONT font) const {
    const bool hovered = scene_.pointer && Contains(rect, *scene_.pointer);
    // The owned font must live until Text has used its handle. If it can't be created, the link is
    // drawn in the plain font.
    const platform::OwnedFont underlined = hovered ? CreateUnderlinedFont(font) : platform::OwnedFont();
    Text(text, rect, underlined ? underlined.Get() : font, context_.theme.LinkColor());
  }

  void PaintPerformanceHeader() const {
    Text(view_.title, layout_.title, fonts_.title, page_.text);
    if (!view_.subtitleLink) return Text(view_.subtitle, layout_.subtitle, fonts_.body, page_.secondaryText);

    const std::wstring_view whole = view_.subtitle, link = view_.subtitleLink->value;
    // The link's text must occur in the subtitle, which SubtitleTelemetryLink checks before it
    // gives a link. The subtitle is cut there into three pieces: the first starts at the
    // subtitle's left edge, the link has its own rectangle, and the last begins where that
    // rectangle ends.
    const std::size_t at = whole.find(link);
    RECT after = layout_.subtitle;
    after.left = layout_.subtitleLink.right;
    Text(whole.substr(0, at), layout_.subtitle, fonts_.body, page_.secondaryText);
    Link(link, layout_.subtitleLink, fonts_.body);
    Text(whole.substr(at + link.size()), after, fonts_.body, page_.secondaryText);
  }

  void PaintPerformanceLiveMeter(LedMeterAnimation& meter) const {
    const DeviceKind kind = view_.key.kind;
    // The meter takes a percentage, so a fraction of 0.25 becomes 25; a device without a live
    // fraction shows 0.
    PaintLedBarMeter(context_, layout_.meter, meter, 100 * view_.live.fraction.value_or(0),
                     {.lit = colors_.accent,
                      .unlit = UnlitLedColor(colors_.accent),
                      .levelColors = kind == DeviceKind::kCpu,
                      .clip = LedGlowBounds(context_, layout_.meter)});
    const bool is_blue = kind == DeviceKind::kCpu || kind == DeviceKind::kMemory || kind == DeviceKind::kNetwork;
    const TextStyle style{view_.needsAdministrator ? fonts_.body : fonts_.heading,
                          Ink(is_blue ? context_.theme.ApplyDisplayMode(RGB(83, 190, 250)) : colors_.accent),
                          kLineRight};
    // When the offer is taken, the text must not be drawn here as well, or two copies would lie
    // over each other.
    if (!OfferHdrTextToGpu(context_.dc, view_.live.text, layout_.liveValue, style)) {
      DrawTextClippedRaw(context_.dc, view_.live.text, layout_.liveValue, style);
    }
  }

  void PaintGraphs() const {
    Text(view_.main.title, layout_.graphTitle, fonts_.body, page_.secondaryText, kBottomLeft);
    if (view_.cells.empty()) {
      PaintWholeGraph(view_.main, layout_.graph);
    } else {
      // Each grid has its own backdrop, since a CellBackdrop keeps the tiles of one grid only;
      // sharing it would make the two grids replace each other's pixels.
      PaintGrid(view_.cells, layout_.cells, layout_.graph, scene_.backdrops ? &scene_.backdrops->cells : nullptr);
    }
    // This needs no test of its own, as PaintGrid returns at once when there are no cells.
    PaintGrid(view_.memoryCells, layout_.memoryCells, layout_.memoryBand,
              scene_.backdrops ? &scene_.backdrops->memoryCells : nullptr);
    if (view_.transferRate && !IsEmpty(layout_.secondGraph)) {
      Text(view_.transferRate->title, layout_.secondGraphTitle, fonts_.body, page_.secondaryText, kBottomLeft);
      PaintWholeGraph(*view_.transferRate, layout_.secondGraph);
    }
  }

  // The grid fills `fill` in the same pass.
  // `surface`, where given, holds the plot and is shared with other painters.
  void PaintPlot(const GraphPane& pane, const RECT& plot, int marker_size, std::span<const RECT> fill,
                 const PixelCanvas* surface = nullptr) const {
    PixelCanvas canvas = surface ? PixelCanvas(*surface, plot) : PixelCanvas(context_.dc, plot);
    // The copied context points to the local canvas, so that the grid and the lines go into the
    // same pixels. The copy must not leave this method.
    PaintContext within = context_;
    within.canvas = &canvas;
    DrawGraphGrid(within, plot, scene_.options.axis, colors_.tileBackground, page_.grid, fill);
    const HistorySeries& series = scene_.history.Series(pane.series);
    // Lines are drawn in the pane's order, so a later one, such as kernel time, lies over an
    // earlier one.
    for (const GraphLine& line : pane.lines) {
      PaintSeries(within, scene_.options, plot, series, line.value,
                  {line.color, pane.scaleMax, marker_size, line.keyedEligible});
    }
  }

  void PaintWholeGraph(const GraphPane& pane, const RECT& graph) const {
    if (!context_.NeedsPaint(graph)) return;
    const int radius = context_.Scale(kGraphRadiusDips), marker_size = context_.Scale(6);
    // Both ways keep one order: corners, then the plot with the rest of the fill, then the frame.
    // The frame is last because the plot spans the whole graph, and its lines would otherwise run
    // over the frame.
    if (GpuRecording::Of(context_.dc)) {
      FillRoundedCorners(context_.dc, graph, radius, colors_.tileBackground);
      PaintPlot(pane, graph, marker_size, RoundedFillParts(graph, radius));
      return FrameRounded(context_.dc, graph, radius, colors_.accent, context_.Scale(1));
    }
    // The corners and the frame share the plot's look at the back buffer, and ask nothing of GDI.
    PixelCanvas canvas(context_.dc, graph);
    FillRoundedCorners(canvas, graph, radius, colors_.tileBackground);
    PaintPlot(pane, graph, marker_size, RoundedFillParts(graph, radius), &canvas);
    FrameRounded(canvas, graph, radius, colors_.accent, context_.Scale(1));
  }

  // Fills and frames come first, all at once, where the backdrop can keep them.
  bool PaintCellBackdrop(std::span<const GraphCellLayout> cells, const RECT& area, CellBackdrop* backdrop) const {
    // False, from here or from the backdrop itself, makes PaintGrid lay the fills and draw the
    // frames on its own.
    if (!backdrop) return false;
    // Background and fill are the same colour that PaintGrid uses for the whole area, so a grid
    // looks the same with a backdrop and without one.
    CellTiles tiles{.area = area,
                    .radius = context_.Scale(kCellRadiusDips),
                    .thickness = context_.Scale(1),
                    .background = colors_.tileBackground,
                    .fill = colors_.tileBackground,
                    .frame = colors_.accent};
    std::vector<RECT> plots;
    for (const GraphCellLayout& placed : cells) {
      tiles.cells.push_back(placed.cell);
      plots.push_back(placed.plot);
    }
    return backdrop->Paint(context_.dc, tiles, plots);
  }

  void PaintGrid(std::span<const GraphPane> panes, std::span<const GraphCellLayout> cells, const RECT& area,
                 CellBackdrop* backdrop) const {
    if (cells.empty() || !context_.NeedsPaint(area)) return;
    // The whole area takes the cells' colour, so that no gap between them shows the page behind; a backdrop holds
    // that fill too.
    const bool has_backdrop = PaintCellBackdrop(cells, area, backdrop);
    // Where the clip leaves only the plots, as in a step of their motion, each plot's grid fills it.
    std::vector<RECT> plots(cells.size());
    std::ranges::transform(cells, plots.begin(), &GraphCellLayout::plot);
    const bool fills_plots = !has_backdrop && VisibleOnlyWithin(context_.dc, area, plots);
    // Exactly one of three lays the ground: the backdrop, the plots' own grids, or this fill. If a
    // case is added, it must keep to that, or the area is painted twice or keeps old pixels.
    if (!has_backdrop && !fills_plots) FillSolid(context_.dc, area, colors_.tileBackground);
    // Over that fill, a cell's own is the same colour, and changes nothing unless another cell reached into it.
    const bool fills_cells = !has_backdrop && CellsOverlap(cells);
    const int radius = context_.Scale(kCellRadiusDips), thickness = context_.Scale(1);
    // Of a cell whose frame and texts keep out of its plot, the clip then leaves nothing but the plot. Where that holds
    // for every cell, as in each step of the motion, nothing else is drawn between the plots, which share one look at
    // the back buffer.
    const auto bare = [&](const GraphCellLayout& placed) {
      return fills_plots && !fills_cells && KeepsOutOfPlot(placed, radius, thickness);
    };
    std::optional<PixelCanvas> surface;
    // One cell that is not bare is enough to give every plot a canvas of its own, because its
    // frame and texts go through the device context in between.
    if (!GpuRecording::Of(context_.dc) && std::ranges::all_of(cells, bare)) surface.emplace(context_.dc, area);
    // Where the titles reach into the plots, they are drawn again with each step of their motion.
    const SelectedFont labels(context_.dc, fonts_.small, context_.IsOnScreen());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const GraphCellLayout& placed = cells[i];
      // A cell wipes away what its earlier neighbours drew inside it, so where cells overlap, the
      // later one ends up on top.
      if (fills_cells) FillRounded(context_.dc, placed.cell, radius, colors_.tileBackground);
      // An empty fill tells the plot that its ground has been laid already.
      PaintPlot(panes[i], placed.plot, placed.markerSize,
                fills_plots ? std::span(&placed.plot, 1) : std::span<const RECT>{}, surface ? &*surface : nullptr);
      if (bare(placed)) continue;
      // The frames are part of the backdrop, but the texts are not, so those are drawn either way,
      // and after the plot, since they may reach into it.
      if (!has_backdrop) FrameRounded(context_.dc, placed.cell, radius, colors_.accent, thickness);
      Text(panes[i].title, placed.title, fonts_.small, page_.secondaryText, kCellTextFormat);
      Text(panes[i].valueText, placed.value, fonts_.small, page_.secondaryText, kCellTextFormat | DT_RIGHT);
    }
  }

  void PaintCpuGraphModeButton(const RECT& button) const {
    if (!context_.NeedsPaint(button)) return;
    // The line is used up from the right. In a button from 0 to 160 at 100% scaling, the glyph
    // takes the last 12 pixels and the gap the next 6, so the right-aligned text ends at 142. The
    // gap's rectangle is dropped on purpose; taking it is what shortens the line.
    RECT line = Inset(button, 0, context_.Scale(2));
    line = TakeBottom(line, fonts_.bodyMetrics.height);
    DrawGlyph(context_.dc, Glyph::kChevronDown, TakeRight(line, context_.Scale(12)), Ink(colors_.accent));
    TakeRight(line, context_.Scale(6));
    Text(TranslateText(CpuGraphModeName(view_.modes.cpu)), line, fonts_.body, Ink(colors_.accent), kLineRight);
  }

  void PaintGpuGraphModeToggle(const GpuToggleLayout& toggle) const {
    const RECT both = Union(toggle.overall, toggle.engines);
    if (!context_.NeedsPaint(both)) return;
    const int radius = context_.Scale(3);
    const auto paint_segment = [&](GpuGraphMode mode, const RECT& segment, const std::wstring& text) {
      const bool selected = view_.modes.gpu == mode;
      if (selected) {
        // The rounded fill spans both segments and the clip lets through the selected one, which
        // thus gets round outer corners and a straight inner edge.
        const ScopedClip clipped(context_.dc, segment);
        FillRounded(context_.dc, both, radius, colors_.accent);
      }
      Text(text, segment, fonts_.body, selected ? RGB(255, 255, 255) : Ink(colors_.accent), kLineCenter);
    };
    paint_segment(GpuGraphMode::kOverall, toggle.overall, TranslateText(L"Overall"));
    paint_segment(GpuGraphMode::kEngines, toggle.engines, TranslateText(L"Engines"));
    FrameRounded(context_.dc, both, radius, colors_.accent, context_.Scale(1));
    FillSolid(context_.dc, {toggle.engines.left, both.top, toggle.engines.left + context_.Scale(1), both.bottom},
              colors_.accent);
  }

  void PaintDetailPanel() const {
    // The layout decides how many rows are drawn. Its entries match the view's rows by index, so
    // the view must have at least as many rows as were laid out.
    for (std::size_t i = 0; i < layout_.statistics.size(); ++i) {
      const DetailRow& row = view_.details.statistics[i];
      Text(TranslateText(row.label), layout_.statistics[i].label, fonts_.small, page_.secondaryText);
      Text(row.value, layout_.statistics[i].value, fonts_.body, page_.text);
    }
    for (std::size_t i = 0; i < layout_.properties.size(); ++i) {
      const DetailRow& row = view_.details.properties[i];
      // The colon belongs to the phrase that is looked up, so a translation has to be filed under
      // the label with its colon.
      Text(TranslateText(row.label + L":"), layout_.properties[i].label, fonts_.small, page_.secondaryText);
      if (row.action == DetailRowAction::kNone) {
        Text(row.value, layout_.properties[i].value, fonts_.small, page_.text);
      } else {
        Link(row.value, layout_.properties[i].value, fonts_.small);
      }
    }
  }

  const PaintContext& context_;
  const UiFonts& fonts_;
  const DeviceScene& scene_;
  const DeviceView& view_;
  const PerformanceLayout& layout_;
  const PageColors page_;
  const DeviceKindColors colors_;
};

}  // namespace

void PaintDeviceView(const PaintContext& context, const DeviceScene& scene, LedMeterAnimation& meter) {
  DevicePainter(context, scene).Paint(meter);
}

std::vector<RECT> MovingParts(const PerformanceLayout& layout) {
  // These must be the same measures that PaintGrid scales for itself, or the parts chosen here
  // would not fit the frames it draws.
  const int radius = ScaleForDpi(kCellRadiusDips, layout.dpi), thickness = ScaleForDpi(1, layout.dpi);
  const auto keeps_out = [&](const GraphCellLayout& placed) { return KeepsOutOfPlot(placed, radius, thickness); };
  std::vector<RECT> parts;
  const auto add = [&](const RECT& area, std::span<const GraphCellLayout> cells) {
    if (IsEmpty(area)) return;
    // all_of is true for no cells, so without the size test a plain graph would add no part at
    // all. A grid of a single cell is also taken whole.
    if (cells.size() > 1 && !CellsOverlap(cells) && std::ranges::all_of(cells, keeps_out)) {
      for (const GraphCellLayout& placed : cells) parts.push_back(placed.plot);
    } else {
      parts.push_back(area);
    }
  };
  add(layout.graph, layout.cells);
  add(layout.memoryBand, layout.memoryCells);
  // The second graph has no cells, and is added whole unless its rectangle is empty.
  add(layout.secondGraph, {});
  return parts;
}

void PaintDeviceRow(const PaintContext& context, const RECT& rect, const core::DeviceSnapshot& device,
                    const GraphHistory& history, const GraphOptions& options) {
  const Theme& theme = context.theme;
  const DeviceKindColors colors = DeviceKindPalette(device.series.kind, theme);
  RECT rest = Inset(rect, context.Scale(15), context.Scale(10));
  rest.right += context.Scale(5);

  // At 100% scaling a row 300 pixels wide leaves 275 after the margins, and the graph gets its
  // full 64. A row of 150 leaves 125, and the graph shrinks to 37, so that the texts keep most of
  // the width.
  const RECT graph = TakeLeft(rest, std::min(context.Scale(64), Width(rest) * 3 / 10));
  const GraphPane pane = OverallPane(device.series, history, theme);
  FillRounded(context.dc, graph, context.Scale(3), colors.tileBackground);
  for (const GraphLine& line : pane.lines) {
    PaintSeries(context, options, graph, history.Series(pane.series), line.value,
                {.color = line.color, .scaleMax = pane.scaleMax, .widthDips = 1});
  }
  // Drawn after the lines, so that they can't cover the frame.
  FrameRounded(context.dc, graph, context.Scale(3), BlendColor(colors.tileBackground, colors.accent, 0.6),
               context.Scale(1));

  TakeLeft(rest, context.Scale(9));
  const std::wstring value = LiveValueOf(device, history).text;
  // In a row of 62 pixels at 100% scaling, 42 remain between the margins. The block of 36 starts 3
  // pixels below the upper one, and the name and the value get 18 pixels each.
  const RECT lines = CenteredIn(rest, Width(rest), context.Scale(36));
  const int middle = Center(lines).y;
  DrawTextClippedRaw(context.dc, DeviceDisplayName(device), {lines.left, lines.top, lines.right, middle},
                     {context.fonts.bodyStrong, theme.TextColor()});
  DrawTextClippedRaw(context.dc, value, {lines.left, middle, lines.right, lines.bottom},
                     {SelectFittingFont(context.fonts, value, Width(lines)), theme.SecondaryTextColor()});
}

}  // namespace zorv::host
