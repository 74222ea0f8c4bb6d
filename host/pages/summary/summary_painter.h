// Paints the Summary page, skipping whatever is not being repainted. User-interface thread only.
#pragma once

#include "host/pages/summary/summary_scene.h"

namespace zorv::host {

void PaintSummaryPage(const SummaryScene& scene);

}  // namespace zorv::host
