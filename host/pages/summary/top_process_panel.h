// Paints the content of the Summary page's process panel. User-interface thread only.
#pragma once

#include <windows.h>

#include "host/pages/summary/summary_layout.h"
#include "host/pages/summary/summary_scene.h"
#include "host/render/ui_fonts.h"

namespace zorv::host {

void PaintTopProcessPanel(const SummaryScene& scene);

// All the list's headers take one font: the largest of the body font's sizes in which each figure's header fits its
// column. Where none fits, the process id's column and then the memory's give way, as in a narrower list.
struct TopListHeader {
  HFONT font = nullptr;
  TopListHeadings headings;
};
TopListHeader FitTopListHeader(const UiFonts& fonts, const RECT& header, int dpi);

}  // namespace zorv::host
