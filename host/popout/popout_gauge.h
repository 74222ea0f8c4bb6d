// The dial of the popout's gauge style. User-interface thread only.
#pragma once

#include <windows.h>

#include "host/render/paint_context.h"
#include "host/settings/skins/skin_style.h"

namespace zorv::host {

// In the largest square that fits. A gauge that has an arc also shows its track and its minor ticks, and the arc takes
// the glow.
void DrawPopoutGauge(const PaintContext& context, const RECT& rect, double percent, const PopoutGaugeParts& gauge,
                     PopoutColour accent, COLORREF base, const PopoutGlow& glow);

}  // namespace zorv::host
