// Paints the content of the Summary page's process panel. User-interface thread only.
#pragma once

#include "host/pages/summary/summary_scene.h"

namespace zorv::host {

void PaintTopProcessPanel(const SummaryScene& scene);

}  // namespace zorv::host
