// Inventory readers that answer from plain fields.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "providers/windows/inventory_readers.h"

namespace zorv::providers {

// The readers hold a pointer to this object and look at its fields when called, so it must outlive
// them, and a test can change an answer between two reads. The plain counters suit reads made on
// one thread at a time; only the application lists are counted atomically.
struct FakeInventories {
  InventoryReadResult<core::SessionSnapshot> sessions{.refreshed = true};
  InventoryReadResult<core::ServiceSnapshot> services{.refreshed = true};
  std::map<std::pair<core::StartupItemKind, RunKeyView>, StartupReadResult> startup;  // any other source is empty
  int sessionReads = 0, serviceReads = 0, descriptionClears = 0;
  std::size_t serviceListRoom = 0;    // of the list that the last read of the services was given to fill
  std::atomic<int> appListReads = 0;  // of app history and installed applications, on threads of their own
  // Does nothing by default, since calling an empty std::function would throw.
  std::function<void()> duringSessionRead = [] {};

  // A source missing from the map answers as a successful read without rows. Packaged tasks and
  // startup folders are looked up with the default view, so a test must enter them under k64Bit.
  StartupReadResult Startup(core::StartupItemKind kind, RunKeyView view = RunKeyView::k64Bit) const {
    const auto found = startup.find({kind, view});
    return found == startup.end() ? StartupReadResult{.refreshed = true} : found->second;
  }

  InventoryReaders Readers() {
    return {
        .readSessions =
            [this](auto&&...) {
              ++sessionReads;
              // Runs before the answer is copied, so the hook can still change the sessions this
              // very read returns.
              duringSessionRead();
              return sessions;
            },
        .readServices =
            [this](auto&&, auto&&, std::vector<core::ServiceSnapshot> list) {
              ++serviceReads;
              // Taken before the assignment, which may enlarge the list.
              serviceListRoom = list.capacity();
              // The copy brings the status fields along. Its rows are then replaced by the
              // caller's own list, so that list's storage travels back for reuse.
              InventoryReadResult<core::ServiceSnapshot> result = services;
              list.assign(services.rows.begin(), services.rows.end());
              result.rows = std::move(list);
              return result;
            },
        .clearServiceDescriptions = [this] { ++descriptionClears; },
        .readRunKey = [this](auto kind, auto view, auto&&...) { return Startup(kind, view); },
        .readPackagedStartupTasks = [this](auto&&...) { return Startup(core::StartupItemKind::kPackagedTask); },
        .readStartupFolder = [this](auto kind, auto&&...) { return Startup(kind); },
        .readAppHistory =
            [this](auto&&...) {
              ++appListReads;
              return AppHistoryResult{.rows = {{.appIdentity = "editor"}}, .availability = AppHistoryAvailability::kOk};
            },
        .collectInstalledApps =
            [this](auto&&...) {
              ++appListReads;
              return InstalledAppsCollection{.apps = {{.source = core::InstalledAppSource::kRegistry,
                                                       .identityText = "editor",
                                                       .displayName = "Editor"}},
                                             .status = CensusStatus::kComplete};
            },
    };
  }
};

}  // namespace zorv::providers
