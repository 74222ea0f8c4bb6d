// Where things lie on the Flight Recorder page, for painting and hit testing alike. Rectangles are pixels.
#pragma once

#include <windows.h>

#include <vector>

#include "host/recorder/trace/flight_recorder_view.h"

namespace zorv::host {

struct FlightRecorderLayout {
  RECT title{}, summary{}, card{};
  std::vector<RECT> buttons;  // one for each of the view's
  RECT timeline{};            // empty outside a replay, and in a narrow window
  RECT status{};

  RECT viewport{};           // what scrolls shows through this
  std::vector<RECT> blocks;  // these two at scroll position 0
  RECT note{};
  int contentHeight = 0;

  int ScrollMax() const;
};

FlightRecorderLayout LayoutFlightRecorder(const FlightRecorderView& view, const RECT& client, int dpi);

// The cells of a block's small charts, which are about as wide as they are high.
std::vector<RECT> LayoutItemGrid(const RECT& area, int count, int gap);

}  // namespace zorv::host
