/*
 * Paints several devices into one video frame as a grid of tiles. PaintDeviceTiles fills the
 * background, takes the rectangles from LayoutDeviceTiles and pairs them with the devices by
 * index. Each tile is then carved from its edges inwards: title, optional footer, and the graph in
 * what remains.
 */
#include "host/recorder/video/device_tiles.h"

#include <algorithm>
#include <cmath>

#include "host/render/gdi.h"
#include "host/render/palettes.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

constexpr int kGap = 10, kPadding = 8, kTitleHeight = 16, kTitleGap = 6, kFooterHeight = 18, kMarkerSize = 4;
// Beyond this count the tiles go without footers, which leaves the height to the graphs.
constexpr std::size_t kMostTilesWithFooters = 6;

std::wstring FooterText(const core::DeviceSnapshot& device) {
  // An NPU has its power reading in a field of its own, while other kinds use the one under gpu.
  const core::MetricReading& power =
      device.series.kind == core::DeviceKind::kNpu ? device.npuPowerW : device.gpu.powerDrawW;
  // The memory of a graphics card, which some languages name otherwise than the machine's.
  const std::wstring memory[] = {TranslateInContext(L"graphics", L"Memory %1"),
                                 TranslateInContext(L"graphics", L"Memory: %1")};
  return FormatLabeledReading({N_(L"Clock %1"), N_(L"Clock: %1")}, device.gpu.clockHz, FormatFrequency) + L"   " +
         FormatLabeledReading({N_(L"Power %1"), N_(L"Power: %1")}, power, FormatWatts) + L"   " +
         FormatLabeledReading({memory[0].c_str(), memory[1].c_str()}, device.dedicatedMemoryBytes, FormatBytes);
}

void PaintRecordingDeviceTile(const PaintContext& context, const RECT& tile, const core::DeviceSnapshot& device,
                              const HistorySeries& history, const GraphOptions& options, bool has_footer) {
  const PageColors page = PagePalette(context.theme);
  // The GPU palette serves every tile, whatever the kind of the device.
  const DeviceKindColors colors = DeviceKindPalette(core::DeviceKind::kGpu, context.theme);
  FillSolid(context.dc, tile, BlendColor(page.background, page.text, 0.04));

  RECT graph = Inset(tile, context.Scale(kPadding), context.Scale(kPadding));
  RECT title = TakeTop(graph, std::max(context.Scale(kTitleHeight), context.fonts.smallTitleMetrics.height));
  const HFONT font = context.fonts.smallTitle;
  const std::wstring value = FormatOptionalPercent(core::ReadingNumber(device.utilizationPct));
  DrawTextClippedRaw(context.dc, value, title, {font, colors.accent, kLineRight});
  // The value is drawn first and its width then taken off the title, so a long device name is
  // clipped before it can run into the percentage.
  TakeRight(title, MeasureText(font, value).cx + context.Scale(kTitleGap));
  DrawTextClippedRaw(context.dc, Utf8ToWide(device.name), title, {font, page.text});

  TakeTop(graph, context.Scale(kTitleGap));
  if (has_footer) TakeBottom(graph, context.Scale(kFooterHeight));
  // In a very small tile the title and footer use up the height, and then neither graph nor footer
  // text is drawn.
  if (IsEmpty(graph)) return;
  FillSolid(context.dc, graph, colors.tileBackground);
  PaintSeries(context, options, graph, history, &HistorySample::value,
              {.color = colors.secondAccent, .markerSize = context.Scale(kMarkerSize), .glows = false, .widthDips = 1});
  FrameSolid(context.dc, graph, colors.accent);

  if (!has_footer) return;
  // The graph's bottom edge is where the footer was taken off. The footer text may also use the
  // padding below, down to the tile's own edge.
  const RECT footer = Inset({graph.left, graph.bottom, graph.right, tile.bottom}, 0, context.Scale(2));
  DrawTextClippedRaw(context.dc, FooterText(device), footer, {context.fonts.body, page.secondaryText});
}

}  // namespace

std::vector<RECT> LayoutDeviceTiles(const RECT& frame, int count, int gap) {
  if (count < 1) return {};
  // The grid is as near to square as it can be, except that three devices share one row instead of
  // leaving a hole in a 2 by 2 grid. Five devices give ceil(2.24) = 3 columns and 2 rows, with the
  // last cell empty.
  const int columns = count == 3 ? 3 : static_cast<int>(std::ceil(std::sqrt(count)));
  const int rows = (count + columns - 1) / columns;
  // There is a gap on both outer sides as well as between columns. A width of 1920 with 3 columns
  // and a gap of 10 gives (1920 - 40) / 3 = 626, and the pixels left over stay at the right.
  const int width = (Width(frame) - gap * (columns + 1)) / columns;
  const int height = (Height(frame) - gap * (rows + 1)) / rows;
  if (width <= 0 || height <= 0) return {};

  std::vector<RECT> tiles;
  tiles.reserve(count);
  for (int i = 0; i < count; ++i) {
    tiles.push_back(RectAt(frame.left + gap + (gap + width) * (i % columns),
                           frame.top + gap + (gap + height) * (i / columns), width, height));
  }
  return tiles;
}

void PaintDeviceTiles(const PaintContext& context, const RECT& frame,
                      std::span<const core::DeviceSnapshot* const> devices, const GraphHistory& history,
                      const GraphOptions& options) {
  FillSolid(context.dc, frame, PagePalette(context.theme).background);
  const std::vector<RECT> tiles = LayoutDeviceTiles(frame, static_cast<int>(devices.size()), context.Scale(kGap));
  // Runs over the tiles and not the devices, because the layout is empty when there is no room.
  // Only the background is painted then.
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    PaintRecordingDeviceTile(context, tiles[i], *devices[i], history.Series(devices[i]->series), options,
                             devices.size() <= kMostTilesWithFooters);
  }
}

}  // namespace zorv::host
