// One run of the program with its window, from construction to the clean-exit mark.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/sampling/platform_services.h"

namespace zorv::host {

// Returns the exit code, unless the shutdown takes too long: then the process ends with 124.
int RunApplication(std::vector<std::wstring> arguments, std::unique_ptr<providers::PlatformServices> platform,
                   int show_command);

}  // namespace zorv::host
