#include "providers/windows/system/processor_layout.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/grow_buffer.h"

namespace zorv::providers {
namespace {

// Empty on failure.
std::vector<std::byte> QueryTopologyRecords(LOGICAL_PROCESSOR_RELATIONSHIP relationship) {
  std::vector<std::byte> records;
  std::size_t filled = 0;
  platform::GrowAndRetry(records, {.initial = 0, .maximum = 16 << 20}, [&](auto& buffer) -> platform::NeededSize {
    auto size = static_cast<DWORD>(buffer.size());
    auto* first = reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data());
    if (GetLogicalProcessorInformationEx(relationship, first, &size)) {
      filled = std::min<std::size_t>(size, buffer.size());
    } else if (GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
      return size;
    }
    return std::nullopt;
  });
  records.resize(filled);
  return records;
}

}  // namespace

int ReadActiveProcessorCount() { return std::max(1, static_cast<int>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS))); }

ProcessorGroupCounts ReadProcessorGroupCounts() {
  ProcessorGroupCounts counts(GetActiveProcessorGroupCount());
  for (std::size_t group = 0; group < counts.size(); ++group) {
    counts[group] = GetActiveProcessorCount(static_cast<WORD>(group));
  }
  return counts;
}

ProcessorTopologyReading ReadProcessorTopology(const ProcessorGroupCounts& groups) {
  return ParseProcessorTopology(QueryTopologyRecords(RelationAll), groups);
}

std::optional<ProcessorClassMap> ReadEfficiencyClasses() {
  return ParseEfficiencyClasses(QueryTopologyRecords(RelationProcessorCore));
}

}  // namespace zorv::providers
