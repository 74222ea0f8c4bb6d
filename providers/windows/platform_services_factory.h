// The way in to everything that is read from, or done to, the Windows machine. The Wi-Fi details are switched on and
// off at any time, for the whole program, with SetWifiDetailsEnabled.
#pragma once

#include <memory>

#include "core/sampling/platform_services.h"

namespace zorv::providers {

struct PlatformServicesOptions {
  bool collectAppHistory = true;  // the screensaver has no use for it
};

// Make it before the sampling engine starts, and destroy it after the engine has stopped.
std::unique_ptr<PlatformServices> CreatePlatformServices(const PlatformServicesOptions& options = {});

// Any thread. Off at first: reading the network's name makes Windows ask for the user's location.
void SetWifiDetailsEnabled(bool enabled);

}  // namespace zorv::providers
