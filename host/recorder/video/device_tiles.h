// Several devices of one kind in one video frame, each as a tile with its graph. User-interface thread only.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "core/model/device_snapshot.h"
#include "host/history/graph_history.h"
#include "host/render/paint_context.h"
#include "host/shell/series_painter.h"

namespace zorv::host {

// Row by row; none when there is no room for them.
std::vector<RECT> LayoutDeviceTiles(const RECT& frame, int count, int gap);

void PaintDeviceTiles(const PaintContext& context, const RECT& frame,
                      std::span<const core::DeviceSnapshot* const> devices, const GraphHistory& history,
                      const GraphOptions& options);

}  // namespace zorv::host
