// Sums the usage database's rows into one row for each application. Includes no Windows header; runs on the thread of
// the read.
#pragma once

#include "providers/windows/inventory/app_history.h"
#include "providers/windows/inventory/srum_tables.h"

namespace zorv::providers {

// All the rows or none: a read that is stopped, or that a table fails, is degraded and says why.
AppHistoryResult ReadSrumUsage(ISrumTables& tables, const core::Provenance& provenance, const SrumReadBudget& budget);

}  // namespace zorv::providers
