#include "providers/windows/inventory_readers.h"

namespace zorv::providers {

InventoryReaders WindowsInventoryReaders() {
  return {
      .readSessions = ReadWtsSessions,
      .readServices = ReadServices,
      .clearServiceDescriptions = ClearServiceDescriptionCache,
      .readRunKey = ReadRunKey,
      .readPackagedStartupTasks = ReadPackagedStartupTasks,
      .readStartupFolder = ReadStartupFolder,
      .readAppHistory = [](auto&&...) { return AppHistoryResult{.note = "This build has no app-history reader"}; },
      .collectInstalledApps = CollectInstalledApps,
  };
}

}  // namespace zorv::providers
