// The two long sections of the usage database's diagnosis. Includes no Windows header; usable from any thread.
#pragma once

#include <string>

#include "providers/windows/inventory/app_history.h"
#include "providers/windows/inventory/srum_tables.h"

namespace zorv::providers {

std::string DescribeSrumTables(ISrumTables& tables);
std::string DescribeAppHistory(const AppHistoryResult& result);

}  // namespace zorv::providers
