// The ids in zorv.rc. Macros, because the resource compiler reads them too.
#pragma once

#define IDI_APPLICATION_ICON 101
