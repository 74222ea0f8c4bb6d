// The fallback for when the native process query fails. Toolhelp gives only the ids; every value is read through the
// process's own handle, so that none can belong to an earlier holder of the id. Used on the sampling thread only.
#pragma once

#include <cstdint>

#include "core/model/sample_request.h"
#include "providers/windows/system/process_handle_reader.h"
#include "providers/windows/system/process_inventory_result.h"

namespace zorv::providers {

// Leaves out the processes that cannot be opened.
ProcessInventoryResult ReadToolhelpProcesses(ProcessHandleReader& handles, const core::SampleRequest& request,
                                             std::int64_t now);

}  // namespace zorv::providers
