// Turns a startup item on or off where Windows itself keeps that choice. The item is never touched.
#pragma once

#include <windows.h>

#include <string>

#include "host/shell/display_row.h"

namespace zorv::host {

enum class StartupChange { kEnable, kDisable, kToggle };

// `shown_enabled` decides which way a packaged task toggles; any other item goes by what the registry holds now.
LSTATUS ChangeStartupItem(const StartupRowRef& item, StartupChange change, bool shown_enabled);
std::wstring DescribeStartupFailure(const StartupRowRef& item, LSTATUS error);

}  // namespace zorv::host
