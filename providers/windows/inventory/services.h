// The Win32 services of the Service Control Manager. Read on the sampling thread.
#pragma once

#include <stop_token>
#include <vector>

#include "core/model/inventory_rows.h"
#include "providers/windows/inventory/inventory_read_result.h"
#include "providers/windows/system/process_inventory_result.h"

namespace zorv::providers {

// The rows go into `list`, whose room a read of as many services reuses.
InventoryReadResult<core::ServiceSnapshot> ReadServices(const ProcessIdMap& processes, const std::stop_token& stop,
                                                        std::vector<core::ServiceSnapshot> list);

// Descriptions, groups and paths are remembered between reads, for the whole program. Any thread.
void ClearServiceDescriptionCache();

}  // namespace zorv::providers
