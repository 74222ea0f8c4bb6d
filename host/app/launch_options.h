// What the command line asks of an ordinary start.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "host/settings/page_index.h"

namespace zorv::host {

struct LaunchOptions {
  bool relaunchElevated = false;
  std::optional<PageIndex> startPage;
  std::optional<core::DeviceKind> startDevice;
};

// Passes over what it does not know, since other readers have options of their own.
LaunchOptions ParseLaunchOptions(std::span<const std::wstring> arguments);

// Whether the run does one job and ends, without a window.
bool IsOneJobRun(std::span<const std::wstring> arguments);

}  // namespace zorv::host
