// Starting again with administrator rights.
#pragma once

#include <windows.h>

#include <optional>

#include "core/model/series_key.h"
#include "host/settings/page_index.h"

namespace zorv::host {

// Closes the window once the new copy has started; nothing happens when the user declines.
void RelaunchElevated(HWND main_window, std::optional<PageIndex> page, std::optional<core::DeviceKind> device = {});

}  // namespace zorv::host
