// The way in to everything that is read from, or done to, the Windows machine.
#pragma once

#include <memory>

#include "core/sampling/platform_services.h"
#include "providers/windows/system/wifi_metadata.h"

namespace zorv::providers {

struct PlatformServicesOptions {
  bool collectAppHistory = true;
  bool collectInstalledApps = true;
};

// The screensaver draws the machine's load, and shows neither list.
inline constexpr PlatformServicesOptions kScreensaverServices{.collectAppHistory = false,
                                                              .collectInstalledApps = false};

// Make it before the sampling engine starts, and destroy it after the engine has stopped. The Wi-Fi details are no
// option here: SetWifiDetailsEnabled switches them at any time.
std::unique_ptr<PlatformServices> CreatePlatformServices(const PlatformServicesOptions& options = {});

}  // namespace zorv::providers
