// Paints a device's view, and its row in the device list. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "host/pages/performance/cell_backdrop.h"
#include "host/pages/performance/performance_layout.h"
#include "host/render/led_meter_animation.h"
#include "host/shell/series_painter.h"

namespace zorv::host {

struct DeviceScene {
  const DeviceView& view;
  const PerformanceLayout& layout;
  const GraphHistory& history;
  GraphOptions options;
  std::optional<POINT> pointer = std::nullopt;  // the link under it is underlined
  GridBackdrops* backdrops = nullptr;           // kept from frame to frame by whoever shows the view
};

void PaintDeviceView(const PaintContext& context, const DeviceScene& scene, LedMeterAnimation& meter);

// What a step of the graphs' motion paints again, where the back buffer keeps the rest of the last frame: a grid's
// plots alone when nothing else of the grid reaches into them, else whole graph areas.
std::vector<RECT> MovingParts(const PerformanceLayout& layout);

inline constexpr int kDeviceRowHeightDips = 62;

// A small graph, the name and the live value.
void PaintDeviceRow(const PaintContext& context, const RECT& rect, const core::DeviceSnapshot& device,
                    const GraphHistory& history, const GraphOptions& options);

}  // namespace zorv::host
