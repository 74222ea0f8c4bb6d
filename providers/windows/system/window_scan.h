// Which processes own visible top-level windows, and which of those hang. A window is attributed to a process only
// after its identity was read again. Used on the sampling thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/model/sample_request.h"
#include "providers/windows/system/process_grouping.h"
#include "providers/windows/system/process_inventory_result.h"

namespace zorv::providers {

struct VisibleWindowScan {
  ProcessKeySet processes;  // empty unless it succeeded
  bool succeeded = false;
  bool cancelled = false;
  std::int64_t error = 0;
  std::string note;
};

VisibleWindowScan EnumerateVisibleWindows(const ProcessIdMap& processes, const core::SampleRequest& request);
ProcessKeySet FindNotRespondingProcesses(const ProcessIdMap& processes, const core::SampleRequest& request);

}  // namespace zorv::providers
