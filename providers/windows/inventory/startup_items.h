// What Windows starts at sign-in: Run keys, packaged tasks and Startup folders. Read on the sampling thread.
#pragma once

#include <algorithm>
#include <set>
#include <stop_token>
#include <string>
#include <tuple>
#include <vector>

#include "core/model/inventory_rows.h"
#include "providers/windows/inventory/inventory_read_result.h"

namespace zorv::providers {

using StartupReadResult = InventoryReadResult<core::StartupItemSnapshot>;

enum class RunKeyView { k64Bit, k32Bit };

// `kind` is kUserRunKey or kMachineRunKey, and picks the hive.
StartupReadResult ReadRunKey(core::StartupItemKind kind, RunKeyView view, const core::Provenance& provenance,
                             const std::stop_token& stop);

StartupReadResult ReadPackagedStartupTasks(const core::Provenance& provenance, const std::stop_token& stop);

// What the two folder reads of one refresh share.
struct StartupFolderScan {
  InventoryBudget budget{.entryLimit = 8192, .byteLimit = 8 << 20};
  std::set<std::string> folderKeys;  // a folder that is reached twice is read once
};

// `kind` is kUserFolder or kCommonFolder, and picks the known folder.
StartupReadResult ReadStartupFolder(core::StartupItemKind kind, const core::Provenance& provenance,
                                    const std::stop_token& stop, StartupFolderScan& scan);

// Sorts the rows by their identity, and keeps the first row of each.
inline void UniqueStartupItems(std::vector<core::StartupItemSnapshot>& rows) {
  const auto identity = [](const core::StartupItemSnapshot& row) {
    return std::tie(row.kind, row.location, row.entryId);
  };
  std::ranges::stable_sort(rows, {}, identity);
  rows.erase(std::ranges::unique(rows, {}, identity).begin(), rows.end());
}

}  // namespace zorv::providers
