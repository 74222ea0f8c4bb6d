#include "providers/windows/inventory/app_history.h"

#include <windows.h>

#include <bit>

#include "providers/windows/inventory/srum_copy.h"
#include "providers/windows/inventory/srum_database.h"
#include "providers/windows/inventory/srum_repair.h"
#include "providers/windows/inventory/srum_schema_text.h"
#include "providers/windows/inventory/srum_usage.h"

namespace zorv::providers {
namespace {

AppHistoryResult ResultOfFailedCopy(const SrumScratchCopy& copy) {
  const bool not_offered = copy.outcome == SrumReadOutcome::kNone && (copy.databaseMissing || copy.accessDenied);
  return {.accessDenied = copy.accessDenied,
          .availability = not_offered ? AppHistoryAvailability::kUnsupported : AppHistoryAvailability::kDegraded,
          .note = copy.error};
}

// False when the database could not be reached; the last line then says why.
bool AppendSchema(std::string& text) {
  const SrumScratchCopy copy = PrepareSrumScratchCopy(SrumReadBudget{});
  if (!copy.ok) {
    text += "Copy failed: " + copy.error + "\n";
    return false;
  }
  text += "Copied SRUDB.dat to scratch successfully.\n";

  const auto repair = [&](std::string& error) {
    text += "Dirty shutdown detected; attempting repair...\n";
    return RepairSrumScratchCopy(copy.scratchPath, error, SrumReadBudget{});
  };
  SrumDatabase database;
  if (std::string error; !database.OpenSrumDatabase(copy.scratchPath, error, repair)) {
    text += "Open failed: " + error + "\n";
    return false;
  }
  text += "Database opened successfully.\n\n" + DescribeSrumTables(database);
  return true;
}

}  // namespace

AppHistoryResult ReadAppHistory(const core::SampleRequest& request, std::int64_t pass_time_ns,
                                const SrumReadBudget& budget) {
  const SrumScratchCopy copy = PrepareSrumScratchCopy(budget);
  if (!copy.ok) return ResultOfFailedCopy(copy);

  const auto repair = [&](std::string& error) { return RepairSrumScratchCopy(copy.scratchPath, error, budget); };
  SrumDatabase database;  // ends before the copy, whose files it holds open
  if (std::string error; !database.OpenSrumDatabase(copy.scratchPath, error, repair)) {
    return {.availability = AppHistoryAvailability::kDegraded, .note = error};
  }
  return ReadSrumUsage(database, core::MakeProvenance("windows.appHistory.srum", request, pass_time_ns), budget);
}

std::string DumpSrumSchema() {
  std::string text;
  if (!AppendSchema(text)) return text;
  text += DescribeAppHistory(ReadAppHistory({}, 0, SrumReadBudget{}));
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return text + "For reference, the current time as a raw Windows FILETIME (100ns since 1601-01-01) is: " +
         std::to_string(std::bit_cast<std::uint64_t>(now)) + "\nDone.\n";
}

}  // namespace zorv::providers
