// The readers that the slow tier and the background feeds call, as one record so that their rules run without Windows.
#pragma once

#include <functional>

#include "providers/windows/inventory/app_history.h"
#include "providers/windows/inventory/installed_apps.h"
#include "providers/windows/inventory/services.h"
#include "providers/windows/inventory/sessions.h"
#include "providers/windows/inventory/startup_items.h"

namespace zorv::providers {

struct InventoryReaders {
  std::function<decltype(ReadWtsSessions)> readSessions;
  std::function<decltype(ReadServices)> readServices;
  std::function<decltype(ClearServiceDescriptionCache)> clearServiceDescriptions;
  std::function<decltype(ReadRunKey)> readRunKey;
  std::function<decltype(ReadPackagedStartupTasks)> readPackagedStartupTasks;
  std::function<decltype(ReadStartupFolder)> readStartupFolder;
  // Copies of these two run on detached threads.
  std::function<decltype(ReadAppHistory)> readAppHistory;
  std::function<decltype(CollectInstalledApps)> collectInstalledApps;
};

InventoryReaders WindowsInventoryReaders();

}  // namespace zorv::providers
