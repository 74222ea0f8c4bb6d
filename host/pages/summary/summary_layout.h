// Where the parts of the Summary page lie, for painting and for hit testing alike. Usable on any thread.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/model/series_key.h"
#include "host/history/process_attribution.h"

namespace zorv::host {

inline constexpr std::size_t kSummaryMeterCount = 4;

// A part for which there is no room is all zero.
struct SummaryLayoutRects {
  int dpi = USER_DEFAULT_SCREEN_DPI;
  RECT bounds{};
  int gap = 0;
  RECT metersTile{}, processPanel{}, centreTile{}, memoryBand{}, deviceStrip{};
  std::array<RECT, kSummaryMeterCount> meters{};  // processor, clock, temperature, GPU
  RECT memoryMeter{};
  RECT processorPlot{}, memoryPlot{};

  const RECT& Plot(AttributionSort graph) const { return graph == AttributionSort::kCpu ? processorPlot : memoryPlot; }
  RECT DeviceTile(std::size_t index, std::size_t count) const;

  std::size_t ProcessRowCount() const;
  RECT ProcessHeader() const;
  RECT ProcessRow(std::size_t index) const;
};

// Of the widest label on each side of the processor plot, in pixels.
struct AxisLabelWidths {
  int left = 0, right = 0;
};

SummaryLayoutRects ComputeSummaryLayout(const RECT& bounds, int dpi, AxisLabelWidths labels = {});

// The horizontal extent of each column; its top and bottom are the row's. A column that does not fit is empty.
struct TopListColumns {
  RECT pid{}, icon{}, name{}, cpu{}, memory{};
  bool headingsFit = true;  // each figure's column holds its header
};

// The widths in pixels that the headers of the figures take, with the room that keeps one from the next.
struct TopListHeadings {
  int cpu = 0, memory = 0;
  // Whether the process id and the memory may have columns where the row is wide enough for them.
  bool withPid = true, withMemory = true;
};

// Which columns there are depends on the row's width, and on what `headings` allows. A figure's column widens for a
// longer header into the name's room, as far as the name keeps its shortest width.
TopListColumns ComputeTopListColumns(const RECT& row, int dpi, TopListHeadings headings = {});

std::optional<AttributionSort> HitTestSummaryGraphs(const SummaryLayoutRects& layout, POINT point);
// Which row of the process panel, whether or not a process stands in it.
std::optional<std::size_t> ProcessRowAt(const SummaryLayoutRects& layout, POINT point);
// The kind of device that a tile or meter above the device strip stands for.
std::optional<core::DeviceKind> DeviceKindAt(const SummaryLayoutRects& layout, POINT point);

// Something that a click acts on, for the keyboard: where its focus ring goes and where the click falls.
struct SummaryFocusTarget {
  RECT rect{};
  POINT click{};
  bool isProcessHeader = false;
  std::optional<std::size_t> processRow;  // which row of the process panel, for one
};

// In the order that Tab meets them: the meters and tiles that lead to a device, the graphs at their newest moment,
// the device strip, and the process panel's header and its `process_count` rows. A graph's click falls at its right
// edge, the present, whose history is the first that one wants.
std::vector<SummaryFocusTarget> SummaryFocusTargets(const SummaryLayoutRects& layout, std::size_t process_count,
                                                    std::size_t tile_count);

// The focus on a process row belongs to its process, as the list sorts itself anew each second: it goes to the row
// where that process stands in `rows`, or to the panel's header once the process has left them.
std::optional<std::size_t> FocusOfProcess(std::span<const SummaryFocusTarget> targets, const AttributionRows& rows,
                                          const core::ProcessKey& process);

}  // namespace zorv::host
