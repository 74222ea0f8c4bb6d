// The packaged applications of the current user, from the Windows Runtime. Runs on the census's thread.
#pragma once

#include <stop_token>

#include "platform/abi/package_manager.h"
#include "providers/windows/inventory/installed_app_rows.h"

namespace zorv::providers {

// A failure becomes a note of the census, and the packages read before it stay.
void ReadMsixPackages(InstalledAppCensus& census, const PackageActivity& activity, const std::stop_token& stop);

// The same from a package manager that is already at hand.
void ReadMsixPackages(platform::abi::IPackageManager& manager, InstalledAppCensus& census,
                      const PackageActivity& activity, const std::stop_token& stop);

}  // namespace zorv::providers
