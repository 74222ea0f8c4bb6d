// Reads every process of the machine: in one native query when Windows allows, else through Toolhelp. Used on the
// sampling thread only. What it remembers are facts about process instances, which outlast a discontinuity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/model/sample_request.h"
#include "platform/nt.h"
#include "providers/windows/system/process_handle_reader.h"
#include "providers/windows/system/process_inventory_result.h"

namespace zorv::providers {

class ProcessInventoryReader {
 public:
  // `query` may be null, which leaves only the fallback.
  explicit ProcessInventoryReader(
      platform::NtQuerySystemInformationCall* query = platform::ResolveNtQuerySystemInformation())
      : query_(query) {}

  // The rows go into `list`, a list from an earlier read, when it is given.
  ProcessInventoryResult ReadProcessInventory(const core::SampleRequest& request, std::int64_t now,
                                              std::vector<ProcessInventoryEntry> list = {});

  // Whether the list comes from the native query's records: the last read that was not cancelled took that road, or,
  // before any, the query is there to be asked.
  bool ReadsNativeRecords() const { return query_ && !fell_back_; }

 private:
  ProcessInventoryResult ReadSystemProcessInformation(const core::SampleRequest& request, std::int64_t now,
                                                      std::vector<ProcessInventoryEntry> list);
  ProcessInventoryResult QueryProcessRecords(const core::SampleRequest& request, std::int64_t now,
                                             std::vector<ProcessInventoryEntry> list);

  platform::NtQuerySystemInformationCall* query_;
  bool fell_back_ = false;
  std::vector<std::byte> records_;
  ProcessHandleReader handles_;
};

}  // namespace zorv::providers
