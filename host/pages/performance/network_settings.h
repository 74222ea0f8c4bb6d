// Takes the user to where Windows configures a network adapter. User-interface thread only.
#pragma once

#include <windows.h>

#include "core/model/device_snapshot.h"

namespace zorv::host {

// The adapter's own properties, or else the Settings page for its kind of connection.
void OpenNetworkSettings(HWND owner, const core::NetworkDetails& adapter);

}  // namespace zorv::host
