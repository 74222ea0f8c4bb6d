// The ids in zorv.rc. Macros, because the resource compiler reads them too.
#pragma once

#define IDI_APPLICATION_ICON 101
#define IDR_UNLIT_CELL_PICTURE 106  // RCDATA: a PNG of 45 x 62 pixels, with 5 x 7 dim dots
