// What the painters of the Summary page's tiles are given, and the strokes that they share. User-interface thread only.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "host/pages/summary/banner_cache.h"
#include "host/pages/summary/history_view.h"
#include "host/pages/summary/summary_layout.h"
#include "host/pages/summary/summary_model.h"
#include "host/pages/summary/summary_palette.h"
#include "host/pages/summary/top_process_list.h"
#include "host/render/led_meter_animation.h"
#include "host/shell/series_painter.h"

namespace zorv::host {

// What lasts from one paint to the next. The screen has one, and a recording another.
struct SummaryPaintState {
  BannerCache systemBanner, processorBanner, processBanner;
  std::array<LedMeterAnimation, kSummaryMeterCount> meters;
  LedMeterAnimation memoryMeter;
  std::map<core::DeviceKind, LedMeterAnimation> tileMeters;
  TopProcessList processes;
};

struct SummaryScene {
  const PaintContext& context;
  const SummaryLayoutRects& layout;
  const SummaryModel& model;
  const HistorySelection& selection;
  const GraphHistory& graphs;
  SummaryPaintState& state;
  GraphOptions graphOptions;
  bool dashedLines = false;
  bool fixedMemoryScale = false;
  std::uint64_t nowMs = 0;
  std::function<HICON(const ProcessAttributionRow&)> iconOf;  // may give null
  std::function<std::optional<std::uint64_t>(const core::ProcessKey&)> exitTickOf;
  SummaryPalette palette{context.theme};

  int Scale(int dips) const { return context.Scale(dips); }
  // Empty without a key.
  const HistorySeries& Series(const std::optional<core::SeriesKey>& key) const;
};

// False, and nothing is drawn, when no part of the tile is being repainted.
bool DrawSummaryTile(const SummaryScene& scene, const RECT& tile, COLORREF border, const RECT& plot = {});
// The page between the tiles. None of it shows in a step of the graphs' motion.
void FillAroundSummaryTiles(const SummaryScene& scene, std::initializer_list<RECT> tiles);
// The title gives way to the value.
void DrawLabelAndValue(const SummaryScene& scene, const RECT& row, std::wstring_view label, std::wstring_view value,
                       COLORREF value_color);

// A further line over a graph's first. Like the first, it lies one pixel inside the plot at its top and bottom, unless
// its style has an inset of its own.
struct SummaryLine {
  SampleValue value;
  SeriesStyle style;
};

// A graph is drawn in this order: its backdrop, its first line and the further ones, and what lies over them.
void DrawSummaryHistoryGraph(const SummaryScene& scene, const RECT& plot, const HistorySeries& history, COLORREF color,
                             PercentRange range, std::span<const SummaryLine> further_lines = {});
void DrawSummaryMarkerAndFrame(const SummaryScene& scene, const RECT& plot, COLORREF frame_color);

}  // namespace zorv::host
