#include <windows.h>

#include "providers/windows/inventory_readers.h"

namespace zorv::providers {
namespace {

template <typename Row>
constexpr auto kNoReader =
    [](auto&&...) { return InventoryReadResult<Row>{.nativeError = ERROR_CALL_NOT_IMPLEMENTED}; };

}  // namespace

InventoryReaders WindowsInventoryReaders() {
  return {
      .readSessions = kNoReader<core::SessionSnapshot>,
      .readServices = kNoReader<core::ServiceSnapshot>,
      .clearServiceDescriptions = [] {},
      .readRunKey = kNoReader<core::StartupItemSnapshot>,
      .readPackagedStartupTasks = kNoReader<core::StartupItemSnapshot>,
      .readStartupFolder = kNoReader<core::StartupItemSnapshot>,
      .readAppHistory = [](auto&&...) { return AppHistoryResult{.note = "This build has no app-history reader"}; },
      .collectInstalledApps =
          [](auto&&...) { return InstalledAppsCollection{.message = "This build has no installed-app census"}; },
  };
}

}  // namespace zorv::providers
