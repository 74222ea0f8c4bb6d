// Walks the process records of the native system query, trusting no length, offset or pointer in them. Includes no
// Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/byte_reader.h"
#include "core/model/sample_request.h"
#include "providers/windows/system/process_detail_records.h"
#include "providers/windows/system/process_inventory_result.h"

namespace zorv::providers {

inline constexpr std::size_t kMaximumProcessRecords = 0x20000;

// The fixed part of SYSTEM_PROCESS_INFORMATION; the threads' records and the name follow it.
struct SystemProcessRecord {
  std::uint32_t nextEntryOffset, threadCount;
  std::uint64_t unused1[3];
  std::int64_t createTime, userTime, kernelTime;
  CountedString imageName;
  std::int32_t basePriority;
  std::uint64_t processId, parentProcessId;
  std::uint32_t handleCount, sessionId;
  std::uint64_t unused2[3];
  std::uint32_t pageFaultCount;
  std::uint64_t peakWorkingSetSize, workingSetSize;
  std::uint64_t unused3[4];
  std::uint64_t pagefileUsage, peakPagefileUsage, privatePageCount;
  std::int64_t readOperations, writeOperations, otherOperations;
  std::int64_t readBytes, writeBytes, otherBytes;
};
static_assert(sizeof(SystemProcessRecord) == 256 && offsetof(SystemProcessRecord, processId) == 80 &&
              offsetof(SystemProcessRecord, pagefileUsage) == 184);

// Names are given by address, so `address` says where `records` lay when Windows filled them. The result is usable
// with every record, or holds none and says why. Its entries go into `list`, a list from an earlier read, if given.
ProcessInventoryResult ParseProcessRecords(core::ByteSpan records, std::uint64_t address,
                                           const core::SampleRequest& request, std::int64_t now,
                                           std::vector<ProcessInventoryEntry> list = {});

// What the fallback's entries share with these.
void SetProcessorTimes(ProcessInventoryEntry& entry, std::uint64_t user_ticks, std::uint64_t kernel_ticks,
                       const core::Provenance& provenance);
void MarkUnattributedUsage(core::ProcessSnapshot& process, const core::SampleRequest& request, std::int64_t now);
std::string DisplayNameFromImagePath(const std::string& image_path, std::uint32_t pid);

}  // namespace zorv::providers
