// Sorts processes into apps, background processes and Windows processes. Includes no Windows header.
#pragma once

#include <set>
#include <span>

#include "core/model/sample_request.h"
#include "providers/windows/system/process_inventory_result.h"

namespace zorv::providers {

using ProcessKeySet = std::set<core::ProcessKey>;

// An app is a window owner with its descendants. False when the request was stopped, with some entries left undone.
bool GroupProcesses(std::span<ProcessInventoryEntry> entries, const ProcessKeySet& window_owners,
                    const core::SampleRequest& request);

bool IsWindowsProcess(const core::ProcessSnapshot& process);

}  // namespace zorv::providers
