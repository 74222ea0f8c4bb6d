// The colours of graphs, already through the display mode.
#pragma once

#include <windows.h>

#include "core/model/device_snapshot.h"
#include "host/render/theme.h"

namespace zorv::host {

struct PageColors {
  COLORREF background, text, secondaryText, grid;
  COLORREF secondRate;  // the outgoing line of a pair
  COLORREF kernel, performanceCores, efficiencyCores;
};

struct DeviceKindColors {
  COLORREF accent;          // frames and meters
  COLORREF secondAccent;    // lines
  COLORREF tileBackground;  // behind a plot
};

PageColors PagePalette(const Theme& theme);
DeviceKindColors DeviceKindPalette(core::DeviceKind kind, const Theme& theme);

// Green at 0, yellow at 0.75 and red at 1. The saturation is a factor, as from SaturationCurve.
COLORREF LevelColor(double level, double saturation);
inline constexpr double kYellowLevel = 0.75;

}  // namespace zorv::host
