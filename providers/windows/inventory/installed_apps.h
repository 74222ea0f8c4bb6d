// The census of installed applications: Uninstall keys, Windows Installer products and packages. It can take seconds,
// so it runs on a thread of its own.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "core/model/inventory_rows.h"
#include "providers/windows/inventory/app_history.h"

namespace zorv::providers {

enum class CensusStatus { kComplete = 0, kPartial = 1, kFailed = 2 };

struct InstalledAppsCollection {
  std::vector<core::InstalledAppSnapshot> apps;  // empty when it failed or was cancelled
  CensusStatus status = CensusStatus::kFailed;
  std::string message;
};

InstalledAppsCollection CollectInstalledApps(const std::stop_token& stop, const core::Provenance& provenance,
                                             const PackageActivity& package_activity);

}  // namespace zorv::providers
