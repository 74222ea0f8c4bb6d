/*
 * Paints the Summary page from a scene it only reads: first the ground around the tiles, then each
 * large tile's frame and content, and the device strip last. The scene brings the layout, the
 * model's texts and readings, the palette and the selected moment, while the state of the banners
 * and meters is reached through scene.state. Pieces test for themselves whether they need
 * painting, so a step of a graph's motion need not redraw the text beside it. In a plot the lines
 * come first and the marker and frame after them, on top.
 */
#include "host/pages/summary/summary_painter.h"

#include <array>

#include "host/pages/summary/top_process_panel.h"
#include "host/render/gdi.h"
#include "host/render/led_meter.h"
#include "host/render/led_text.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

constexpr UINT kTopLeft = DT_SINGLELINE | DT_NOPREFIX;
constexpr int kNarrowestFullTileDips = 170;  // below it, the headline takes the place of the details

// The meters are described in a local table, and two passes run over it: the first gathers every
// text so that the fonts can be chosen, the second paints with those fonts.
void PaintMetersTile(const SummaryScene& scene) {
  const SummaryModel& model = scene.model;
  const SummaryPalette& palette = scene.palette;
  scene.state.systemBanner.Paint(scene.context, palette, scene.layout.metersTile, L"SYS", model.bannerClock);

  const struct {
    const wchar_t* caption;
    const MeterReading& reading;
    COLORREF lit, unlit;
    // Set for the CPU meter alone; the other rows leave it out and so keep false.
    bool levelColors = false;
  } meters[kSummaryMeterCount] = {{N_(L"CPU"), model.cpuMeter, palette.green, RGB(0, 41, 10), true},
                                  {N_(L"Clock"), model.clockMeter, palette.red, RGB(46, 8, 6)},
                                  {N_(L"Temp"), model.temperatureMeter, palette.orange, RGB(46, 17, 0)},
                                  {N_(L"GPU"), model.gpuMeter, palette.blue, RGB(0, 11, 43)}};
  // Each line of the row takes one size, chosen for the widest text that a meter may show there, so that it does not
  // change with the readings.
  std::array<std::wstring, kSummaryMeterCount> captions;
  // These are views into captions, which must therefore outlive them and stay where it is until
  // the meters are painted.
  std::array<std::wstring_view, kSummaryMeterCount> shown_captions;
  std::array<std::wstring_view, 2 * kSummaryMeterCount> figures;
  for (std::size_t i = 0; i < kSummaryMeterCount; ++i) {
    // The assignment runs from right to left, so the view is taken of the string kept in captions
    // and not of a passing one.
    shown_captions[i] = captions[i] = TranslateText(meters[i].caption);
    // Two entries for each meter, the present text and the widest one: the meter at index 3 fills
    // 6 and 7. With the present text among them, a reading longer than the expected widest still
    // counts towards the size.
    figures[2 * i] = meters[i].reading.text;
    figures[2 * i + 1] = meters[i].reading.widest;
  }
  // The first meter's width stands for the whole row, so the layout has to keep the columns
  // equally wide.
  const int width = Width(scene.layout.meters[0]);
  const HFONT caption_font = SelectFittingFont(scene.context.fonts, shown_captions, width);
  const HFONT figure_font = SelectFittingFont(scene.context.fonts, figures, width);
  for (std::size_t i = 0; i < kSummaryMeterCount; ++i) {
    const auto& meter = meters[i];
    // The lit colours come from the palette, already through the display mode; the unlit ones are
    // plain RGB values and go through it here.
    PaintLedColumnMeter(scene.context, scene.layout.meters[i], scene.state.meters[i], meter.reading.percent,
                        {meter.lit, scene.context.theme.ApplyDisplayMode(meter.unlit), meter.levelColors},
                        {captions[i], meter.reading.text, caption_font, figure_font});
  }
}

void PaintProcessorBanner(const SummaryScene& scene) {
  const RECT& tile = scene.layout.centreTile;
  // Only the banner's own strip is tested, so a repaint of the graph below leaves the banner
  // alone.
  if (!scene.context.NeedsPaint(LedBannerRect(scene.context, tile))) return;
  // With a mark the banner changes its title and shows the percentage for the marked time; without
  // one, nullopt asks for the present figure.
  const std::optional<HistoryMark>& mark = scene.selection.mark;
  scene.state.processorBanner.Paint(
      scene.context, scene.palette, tile, mark ? L"CPU History" : L"CPU Overview",
      ProcessorBannerPercent(scene.model, scene.graphs, mark ? std::optional(mark->time) : std::nullopt));
}

void PaintLegend(const SummaryScene& scene) {
  const PaintContext& context = scene.context;
  const RECT& tile = scene.layout.centreTile;
  RECT row{tile.left + scene.Scale(10), tile.top + scene.Scale(34), tile.right - scene.Scale(10),
           tile.top + scene.Scale(50)};
  // Tested before the loop, while row still spans the whole legend; each item then cuts its share
  // off the left.
  if (!context.NeedsPaint(row)) return;

  const struct {
    const wchar_t* stroke;
    const wchar_t* name;
    COLORREF color;
  } items[] = {{L"— ", N_(L"Utilization"), scene.palette.green},
               {L"┄ ", N_(L"Temperature"), scene.palette.orange},
               {L"·· ", N_(L"Kernel"), scene.palette.kernel}};
  for (const auto& item : items) {
    // The stroke sample is shown only when the lines are really dashed; otherwise they are all
    // solid and colour alone tells them apart.
    const std::wstring text = (scene.dashedLines ? item.stroke : L"") + TranslateText(item.name);
    DrawTextClippedRaw(context.dc, text, row, {context.fonts.small, item.color});
    // Moves the start of the next item past this text and a gap: at a scale of 1, a text 60 wide
    // that starts at 10 puts the next one at 88.
    TakeLeft(row, MeasureText(context.fonts.small, text).cx + scene.Scale(18));
  }
}

void PaintProcessorGraph(const SummaryScene& scene) {
  const RECT& plot = scene.layout.processorPlot;
  if (!scene.context.NeedsPaint(plot)) return;
  // A model without a series key yields an empty series, so the grid and frame are still drawn,
  // only without lines.
  const HistorySeries& history = scene.Series(scene.model.processor.series);
  const SummaryPalette& palette = scene.palette;
  const auto dash = [&](LineDash style) { return scene.dashedLines ? style : LineDash::kSolid; };

  // Unlike the utilisation line, these two span the whole height of the plot.
  const SummaryLine further_lines[] = {
      {&HistorySample::hotspotCelsius,
       {.color = palette.orange, .scaleMax = kFullScaleCelsius, .dash = dash(LineDash::kDash), .inset = SIZE{0, 0}}},
      {&HistorySample::kernelPercent, {.color = palette.kernel, .dash = dash(LineDash::kDot), .inset = SIZE{0, 0}}}};
  // Green is the utilisation line; the empty braces leave the percentage range at its default, as
  // nothing is zoomed here.
  DrawSummaryHistoryGraph(scene, plot, history, palette.green, {}, further_lines);
  DrawSummaryMarkerAndFrame(scene, plot, palette.green);
}

// The middle label is the first to go when they would touch.
void DrawGraphAxisLabels(const PaintContext& context, const RECT& column, const AxisLabels& labels, COLORREF color,
                         UINT alignment) {
  if (!context.NeedsPaint(column)) return;
  const auto draw = [&](const std::wstring& label, UINT place) {
    DrawTextClippedRaw(context.dc, label, column, {context.fonts.body, color, kTopLeft | alignment | place});
  };
  // Whole lines that fit, rounded down: with a font 16 high, a column of 40 holds two and shows
  // the top and bottom labels, and the middle one needs 48.
  const int lines = Height(column) / context.fonts.bodyMetrics.height;
  if (lines >= 1) draw(labels[0], DT_TOP);
  if (lines >= 3) draw(labels[1], DT_VCENTER);
  if (lines >= 2) draw(labels[2], DT_BOTTOM);
}

// When both do not fit they shrink a little; after that the right one keeps its room, unless it alone is too long.
void DrawTextPair(const SummaryScene& scene, const RECT& row, std::wstring_view left, std::wstring_view right,
                  COLORREF right_color) {
  const PaintContext& context = scene.context;
  if (!context.NeedsPaint(row)) return;
  // With no right text there is nothing to keep apart, so the left one may use the full width.
  const int gap = right.empty() ? 0 : scene.Scale(8);
  HFONT font = context.fonts.body;
  // Both texts change font together: 120 and 70 with a gap of 8 make 198, so a row of 180 takes
  // the smaller font for the two.
  if (MeasureText(font, left).cx + gap + MeasureText(font, right).cx > Width(row)) font = context.fonts.body85;

  RECT rest = row;
  // Measured again, since the font may have changed. A right text wider than the row is left out
  // altogether, and the left one then gets the whole row.
  if (const int right_width = MeasureText(font, right).cx; right_width <= Width(row)) {
    DrawTextClippedRaw(context.dc, right, row, {font, right_color, kLineRight});
    TakeRight(rest, right_width + gap);
  }
  DrawTextClippedRaw(context.dc, left, rest, {font, scene.palette.secondaryText});
}

void PaintSummaryProcessorHistory(const SummaryScene& scene) {
  PaintProcessorBanner(scene);
  const RECT& plot = scene.layout.processorPlot;
  // A tile too small for a plot still gets its banner; everything below is placed around the plot
  // and has no position without one.
  if (IsEmpty(plot)) return;
  PaintLegend(scene);
  PaintProcessorGraph(scene);

  const ProcessorSummary& processor = scene.model.processor;
  // Bounds the axis columns and the bottom row, which fill the space between this inset and the
  // plot.
  const RECT inner = Inset(scene.layout.centreTile, scene.Scale(10), scene.Scale(5));
  DrawGraphAxisLabels(scene.context, {inner.left, plot.top, plot.left - scene.Scale(3), plot.bottom},
                      processor.percentLabels, scene.palette.green, DT_RIGHT);
  DrawGraphAxisLabels(scene.context, {plot.right + scene.Scale(3), plot.top, inner.right, plot.bottom},
                      processor.temperatureLabels, scene.palette.orange, DT_LEFT);
  DrawTextPair(scene, {plot.left, plot.bottom + scene.Scale(5), plot.right, inner.bottom}, processor.countText,
               processor.speedText, scene.palette.secondaryText);
}

void PaintMemoryGraph(const SummaryScene& scene) {
  const PaintContext& context = scene.context;
  const RECT& plot = scene.layout.memoryPlot;
  if (IsEmpty(plot) || !context.NeedsPaint(plot)) return;
  const std::optional<double> total = scene.model.memory.totalBytes;
  const HistorySeries& history = scene.Series(scene.model.memory.series);
  // Zooming needs the total to be known and the scale not to be fixed. The range's two ends must
  // differ, because the graph divides by their distance.
  const PercentRange range = total && !scene.fixedMemoryScale
                                 ? ZoomedMemoryRange(history, *total, scene.graphOptions.axis, Width(plot))
                                 : PercentRange{};
  DrawSummaryHistoryGraph(scene, plot, history, scene.palette.purple, range);

  const RECT inner = Inset(plot, scene.Scale(5), scene.Scale(3));
  // The labels lie over the plot, so they are drawn again with each step of its motion.
  const SelectedFont labels(context.dc, context.fonts.small, context.IsOnScreen());
  const auto label = [&](double percent, UINT place) {
    // The range is in percent of the total, so the labels turn it back into bytes: for 16 GB and a
    // range of 40 to 60 they stand for 6.4 GB and 9.6 GB. Without a total, both show a dash.
    DrawTextClippedRaw(context.dc, total ? FormatBytes(percent / 100 * *total) : kDash, inner,
                       {context.fonts.small, scene.palette.purple, kTopLeft | place});
  };
  label(range.high, DT_TOP);
  // In a low plot the two labels would run into each other, so only the upper one stays.
  if (Height(inner) >= scene.Scale(24)) label(range.low, DT_BOTTOM);
  DrawSummaryMarkerAndFrame(scene, plot, scene.palette.purple);
}

void PaintSummaryMemoryBand(const SummaryScene& scene) {
  const PaintContext& context = scene.context;
  const MemorySummary& memory = scene.model.memory;
  const MeterReading& meter = scene.model.memoryMeter;
  // As with the row of meters, the widest text takes part in the choice so that the figure keeps
  // its size as it changes.
  const std::wstring_view figures[] = {meter.text, meter.widest};
  PaintLedColumnMeter(
      context, scene.layout.memoryMeter, scene.state.memoryMeter, meter.percent,
      {scene.palette.purple, context.theme.ApplyDisplayMode(RGB(31, 6, 48))},
      {.value = meter.text, .valueFont = SelectFittingFont(context.fonts, figures, Width(scene.layout.memoryMeter))});

  const RECT& band = scene.layout.memoryBand;
  const RECT& plot = scene.layout.memoryPlot;
  DrawLabelAndValue(scene, {plot.left, band.top + scene.Scale(5), plot.right, plot.top - scene.Scale(3)},
                    TranslateText(L"Memory Utilization"), memory.usageText, scene.palette.text);
  PaintMemoryGraph(scene);

  RECT footer{plot.left, plot.bottom + scene.Scale(4), plot.right, band.bottom - scene.Scale(4)};
  // Rounded up so that three columns cover the full width: 100 gives 34, where plain division
  // would give 33 and leave a pixel over.
  const int column = (Width(plot) + 2) / 3;
  const std::wstring_view texts[] = {memory.availableText, memory.cachedText, memory.swapText};
  const HFONT font = SelectFittingFont(context.fonts, texts, column);  // one for the three
  // Each call takes its column off the left of footer, so the three calls below must run in order
  // from left to right.
  const auto draw = [&](const std::wstring& text, UINT format) {
    DrawTextClippedRaw(context.dc, text, TakeLeft(footer, column), {font, scene.palette.secondaryText, format});
  };
  draw(memory.availableText, kLineLeft);
  draw(memory.cachedText, kLineCenter);
  draw(memory.swapText, kLineRight);
}

// The lit colour serves beyond the meter: PaintDeviceTile also frames the tile with it and,
// outside monochrome mode, colours the headline.
LedMeterStyle DeviceTileStyle(const SummaryScene& scene, core::DeviceKind kind) {
  const Theme& theme = scene.context.theme;
  switch (kind) {
    case core::DeviceKind::kNetwork:
      return {.lit = scene.palette.blue, .unlit = theme.ApplyDisplayMode(RGB(4, 14, 46)), .glowScale = 0.5f};
    case core::DeviceKind::kEnergy:
      return {theme.ApplyDisplayMode(RGB(255, 0, 0)), theme.ApplyDisplayMode(RGB(46, 40, 0))};
    // Kinds without a case of their own are green; the GPU shares their unlit colour and differs
    // only in being lit blue.
    default:
      return {kind == core::DeviceKind::kGpu ? scene.palette.blue : scene.palette.green,
              theme.ApplyDisplayMode(RGB(0, 36, 11))};
  }
}

COLORREF StatusColor(const SummaryScene& scene, TileStatusTone tone) {
  // Plain is settled first, so below it any tone other than bad comes out green.
  if (tone == TileStatusTone::kPlain) return scene.palette.secondaryText;
  return scene.context.theme.ApplyDisplayMode(tone == TileStatusTone::kBad ? RGB(255, 69, 58) : RGB(52, 199, 89));
}

void PaintDeviceTile(const SummaryScene& scene, const RECT& rect, const DeviceTile& tile) {
  // Not const, because the clip is added once the bar's place is known.
  LedMeterStyle style = DeviceTileStyle(scene, tile.device.kind);
  if (!DrawSummaryTile(scene, rect, style.lit)) return;
  // Rows are given in unscaled units from the tile's top: at a scale of 2, row(25, 43) runs from
  // 50 to 86 pixels below it.
  const auto row = [&](int top, int bottom) {
    return RECT{rect.left + scene.Scale(8), rect.top + scene.Scale(top), rect.right - scene.Scale(8),
                rect.top + scene.Scale(bottom)};
  };
  // Red and blue turn too dark to read in a single hue.
  const COLORREF headline_color = scene.context.theme.IsMonochromeMode() ? scene.palette.text : style.lit;
  if (Width(rect) >= scene.Scale(kNarrowestFullTileDips)) {
    DrawLabelAndValue(scene, row(3, 25), tile.title, tile.headline, headline_color);
    DrawTextPair(scene, row(25, 43), tile.detail, tile.status, StatusColor(scene, tile.tone));
  } else {
    // A narrow tile has one line under its title. It normally holds the headline, but a bad status
    // takes its place, so that an alarm is not lost with the details.
    const bool is_alarm = tile.tone == TileStatusTone::kBad;
    DrawLabelAndValue(scene, row(3, 25), tile.title, {}, headline_color);
    DrawTextClippedRaw(scene.context.dc, is_alarm ? tile.status : tile.headline, row(25, 43),
                       {scene.context.fonts.body, is_alarm ? StatusColor(scene, tile.tone) : headline_color});
  }

  const RECT bar = row(48, 63);
  // A negative inset widens: the meter may paint up to 5 units beyond the bar on each side, but no
  // further.
  style.clip = Inset(bar, -scene.Scale(5), -scene.Scale(5));
  // The state is looked up by the kind of device and not by the tile's position, so it stays with
  // its kind when the tiles are reordered.
  PaintLedBarMeter(scene.context, bar, scene.state.tileMeters[tile.device.kind], tile.barPercent, style);
}

void PaintSummaryDeviceTiles(const SummaryScene& scene) {
  if (IsEmpty(scene.layout.deviceStrip) || !scene.context.NeedsPaint(scene.layout.deviceStrip)) return;
  const std::vector<DeviceTile>& tiles = scene.model.tiles;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // Each place depends on the number of tiles as well as the index, so a tile that comes or goes
    // can move the others.
    PaintDeviceTile(scene, scene.layout.DeviceTile(i, tiles.size()), tiles[i]);
  }
}

void PaintTile(const SummaryScene& scene, const RECT& tile, void (*paint_content)(const SummaryScene&),
               const RECT& plot = {}) {
  // The plot is passed on so that the tile's own fill can leave it out; paint_content then has to
  // fill it.
  if (!DrawSummaryTile(scene, tile, scene.palette.border, plot)) return;
  // Keeps the content one unit inside the tile, so that it cannot paint over the frame just drawn.
  const ScopedClip clipped(scene.context.dc, Inset(tile, scene.Scale(1), scene.Scale(1)));
  paint_content(scene);
}

}  // namespace

void PaintSummaryPage(const SummaryScene& scene) {
  const SummaryLayoutRects& layout = scene.layout;
  if (IsEmpty(layout.bounds)) return;
  const ScopedClip clipped(scene.context.dc, layout.bounds);
  // Has to come before the tiles. The device tiles are not in this list, so the background is laid
  // beneath them too and they are painted over it.
  FillAroundSummaryTiles(scene, {layout.metersTile, layout.centreTile, layout.processPanel, layout.memoryBand});
  PaintTile(scene, layout.metersTile, PaintMetersTile);
  PaintTile(scene, layout.centreTile, PaintSummaryProcessorHistory, layout.processorPlot);
  PaintTile(scene, layout.processPanel, PaintTopProcessPanel);
  PaintTile(scene, layout.memoryBand, PaintSummaryMemoryBand, layout.memoryPlot);
  PaintSummaryDeviceTiles(scene);
}

}  // namespace zorv::host
