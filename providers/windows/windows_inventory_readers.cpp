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
      .readAppHistory = ReadAppHistory,
      .collectInstalledApps = CollectInstalledApps,
  };
}

}  // namespace zorv::providers
