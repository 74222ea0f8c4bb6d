// What each application has used over time, from the System Resource Usage Monitor's database. A read copies the whole
// database, so it never runs on the sampling thread or the user-interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/model/inventory_rows.h"
#include "core/model/sample_request.h"
#include "providers/windows/inventory/srum_read_budget.h"

namespace zorv::providers {

// Lower-case package family name to its latest activity, in nanoseconds since 1970 UTC.
using PackageActivity = std::map<std::string, std::uint64_t>;

enum class AppHistoryAvailability { kOk = 0, kUnsupported = 1, kDegraded = 2 };

struct AppHistoryResult {
  bool accessDenied = false;
  std::vector<core::AppHistorySnapshot> rows;
  PackageActivity packageActivity;
  AppHistoryAvailability availability = AppHistoryAvailability::kUnsupported;
  std::string note;
};

AppHistoryResult ReadAppHistory(const core::SampleRequest& request, std::int64_t pass_time_ns,
                                const SrumReadBudget& budget);

// The database's tables and columns, a line each. A failure becomes a line too.
std::string DumpSrumSchema();

}  // namespace zorv::providers
