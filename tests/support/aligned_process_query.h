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

inline platform::NtStatus NTAPI AlignedProcessQuery(ULONG kind, void* buffer, ULONG size, ULONG* returned) {
  using providers::SystemProcessRecord;
  constexpr std::size_t kAlignment = alignof(SystemProcessRecord);
  const platform::NtStatus status = platform::ResolveNtQuerySystemInformation()(kind, buffer, size, returned);
  if (!platform::NtSuccess(status)) return status;

  auto* const bytes = static_cast<std::byte*>(buffer);
  const std::vector<std::byte> packed(bytes, bytes + *returned);
  for (std::size_t from = 0, to = 0;;) {
    SystemProcessRecord record = core::ReadAt<SystemProcessRecord>(packed, from).value();
    const bool last = record.nextEntryOffset == 0;
    const std::size_t length = last ? packed.size() - from : record.nextEntryOffset;
    const std::size_t padded = (length + kAlignment - 1) / kAlignment * kAlignment;
    *returned = static_cast<ULONG>(to + padded);
    if (*returned > size) return platform::kStatusInfoLengthMismatch;

    if (!last) record.nextEntryOffset = static_cast<std::uint32_t>(padded);
    if (record.imageName.address != 0) record.imageName.address += to - from;
    std::memcpy(bytes + to, &packed[from], length);
    std::memcpy(bytes + to, &record, sizeof(record));
    if (last) return status;
    from += length;
    to += padded;
  }
}

}  // namespace zorv::tests
