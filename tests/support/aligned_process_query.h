// Wine 8 packs its process records at any even offset, where Windows aligns them to 8 bytes. The reader refuses such
// a list and falls back on Toolhelp, so a test of its first road asks through this, which lays the real records out as
// Windows does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/nt.h"
#include "providers/windows/system/process_records.h"

namespace zorv::tests {

// Wine can list a process that is still starting before it has set the creation time, which then holds its
// server's fill pattern. Windows lists a process only whole, so such a record is left out here.
inline constexpr std::int64_t kWineUnfilledTime = 0x5555'5555'5555'5555;

inline platform::NtStatus NTAPI AlignedProcessQuery(ULONG kind, void* buffer, ULONG size, ULONG* returned) {
  using providers::SystemProcessRecord;
  constexpr std::size_t kAlignment = alignof(SystemProcessRecord);
  const platform::NtStatus status = platform::ResolveNtQuerySystemInformation()(kind, buffer, size, returned);
  if (!platform::NtSuccess(status)) return status;

  auto* const bytes = static_cast<std::byte*>(buffer);
  const std::vector<std::byte> packed(bytes, bytes + *returned);
  std::size_t to = 0, kept = 0;  // the end of the records laid out so far, and where the last of them starts
  for (std::size_t from = 0;;) {
    SystemProcessRecord record = core::ReadAt<SystemProcessRecord>(packed, from).value();
    const bool last = record.nextEntryOffset == 0;
    const std::size_t length = last ? packed.size() - from : record.nextEntryOffset;
    if (record.createTime != kWineUnfilledTime) {
      const std::size_t padded = (length + kAlignment - 1) / kAlignment * kAlignment;
      if (to + padded > size) return platform::kStatusInfoLengthMismatch;
      record.nextEntryOffset = last ? 0 : static_cast<std::uint32_t>(padded);
      if (record.imageName.address != 0) record.imageName.address += to - from;
      std::memcpy(bytes + to, &packed[from], length);
      std::memcpy(bytes + to, &record, sizeof(record));
      kept = to;
      to += padded;
    }
    if (last) break;
    from += length;
  }
  std::memset(bytes + kept, 0, sizeof(std::uint32_t));  // ends the chain, though its last record was left out
  *returned = static_cast<ULONG>(to);
  return status;
}

}  // namespace zorv::tests
