// Where everything of a device's view lies, for painting and for hit testing alike. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "host/pages/performance/device_view.h"

namespace zorv::host {

// A cell's texts are drawn from the top left of their rects, on one line.
inline constexpr UINT kCellTextFormat = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

struct GraphCellLayout {
  RECT cell{}, plot{};
  RECT title{}, value{};  // empty where there is no room for them; a title's ends just below its lowest pixel
  int markerSize = 0;
};

struct DetailRowLayout {
  RECT label{}, value{};  // the value of a link is no wider than its text
};

struct GpuToggleLayout {
  RECT overall{}, engines{};
};

struct PerformanceLayout {
  RECT bounds{};
  int dpi = 0;

  RECT title{}, meter{}, liveValue{}, subtitle{}, subtitleLink{};

  RECT graphTitle{}, graph{};
  std::optional<RECT> cpuModeButton;
  std::optional<GpuToggleLayout> gpuToggle;
  std::vector<GraphCellLayout> cells;
  RECT memoryBand{};
  std::vector<GraphCellLayout> memoryCells;
  RECT secondGraphTitle{}, secondGraph{};  // empty without one

  RECT panel{};
  std::vector<DetailRowLayout> statistics, properties;  // of the rows that fit
};

PerformanceLayout ComputePerformanceLayout(const DeviceView& view, const RECT& bounds, int dpi);

struct DetailLink {
  const DetailRow* row;  // in the view
  RECT rect;
};

std::optional<DetailLink> ClickableDetailAt(const DeviceView& view, const PerformanceLayout& layout, POINT point);
std::vector<DetailRow> ClickableDetails(const DeviceView& view);
bool HitTestCpuGraphModeButton(const PerformanceLayout& layout, POINT point);
std::optional<GpuGraphMode> HitTestGpuGraphModeToggle(const PerformanceLayout& layout, POINT point);

}  // namespace zorv::host
