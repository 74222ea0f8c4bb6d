// Paints the Flight Recorder page. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>

#include "host/recorder/trace/flight_recorder_layout.h"
#include "host/render/paint_context.h"

namespace zorv::host {

void PaintFlightRecorderPage(const PaintContext& context, const RECT& bounds, const FlightRecorderView& view,
                             const FlightRecorderLayout& layout, int scroll, std::optional<std::size_t> focused_button);

}  // namespace zorv::host
