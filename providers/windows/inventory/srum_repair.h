// A copy taken while Windows had the database open is not in a clean shutdown state, and the storage engine refuses it
// until Windows' own tool has repaired it. Runs on the thread of the read.
#pragma once

#include <string>

#include "providers/windows/inventory/srum_read_budget.h"

namespace zorv::providers {

// The tool never outlives the call.
bool RepairSrumScratchCopy(const std::wstring& database, std::string& error, const SrumReadBudget& budget);
bool RepairSrumScratchCopy(const std::wstring& tool, const std::wstring& database, std::string& error,
                           const SrumReadBudget& budget);

// With its trailing backslash; empty for a bare name.
inline std::wstring SrumDatabaseFolder(const std::wstring& database) {
  return database.substr(0, database.rfind(L'\\') + 1);
}

}  // namespace zorv::providers
