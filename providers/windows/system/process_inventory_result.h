// What one read of the machine's processes gives. Includes no Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/model/process_snapshot.h"

namespace zorv::providers {

struct ProcessInventoryEntry {
  core::ProcessSnapshot snapshot;
  // The cumulative counters from which the pass derives rates.
  std::uint64_t userTimeNs = 0, kernelTimeNs = 0;
  std::uint64_t readTransferBytes = 0, writeTransferBytes = 0;
  bool ioCountersRead = false;
};

struct ProcessInventoryResult {
  std::vector<ProcessInventoryEntry> entries;  // in enumeration order
  bool usable = false;                         // the list may be published
  bool complete = false;                       // it came from the native query, not from the fallback
  bool groupingIntact = true;                  // cleared by the pass
  bool cancelled = false;
  std::int64_t error = 0;  // a Win32 error, or a sign-extended NTSTATUS
  std::string note;
};

// The process that held each id during one pass.
using ProcessIdMap = std::unordered_map<std::uint32_t, core::ProcessKey>;

}  // namespace zorv::providers
