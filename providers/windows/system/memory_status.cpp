/*
 * Fills the memory part of a system snapshot from four sources: the global memory status, the
 * performance information, the page files and the firmware's SMBIOS table. ReadMemoryStatus runs
 * them in a fixed order, because FillCacheAndCommit replaces commit figures that FillTotals has
 * just stored. A failing source marks its own readings and leaves those of the others alone. The
 * module facts are read from firmware once per process, the rest anew on each call.
 */
#include "providers/windows/system/memory_status.h"

#include <windows.h>

#include <psapi.h>

#include <vector>

#include "core/model/saturating.h"
#include "providers/windows/system/smbios_memory.h"

namespace zorv::providers {
namespace {

using core::MakeMetricReadingFromUnsigned;
using core::MakeMetricReadingWithStatus;
using core::Provenance;
using core::ReadingStatus;
using core::SystemSnapshot;

// Turns a failed call into a kFailed reading, so that zeros left in its structure can't pass for
// measured values.
core::UnsignedReading BytesOrFailed(bool read, std::uint64_t bytes, const Provenance& provenance) {
  if (!read) return MakeMetricReadingWithStatus(ReadingStatus::kFailed, provenance);
  return MakeMetricReadingFromUnsigned(bytes, provenance);
}

void FillTotals(SystemSnapshot& snapshot, const Provenance& provenance) {
  // GlobalMemoryStatusEx fails unless dwLength holds the structure's size beforehand.
  MEMORYSTATUSEX status{.dwLength = sizeof(status)};
  const bool read = GlobalMemoryStatusEx(&status);
  const auto bytes = [&](std::uint64_t value) { return BytesOrFailed(read, value, provenance); };
  snapshot.physicalTotalBytes = bytes(status.ullTotalPhys);
  snapshot.physicalAvailableBytes = bytes(status.ullAvailPhys);
  snapshot.physicalInUseBytes = bytes(status.ullTotalPhys - status.ullAvailPhys);
  // Despite the field's name, ullTotalPageFile is the commit limit, not the size of the page
  // files, so total less available is what is committed.
  snapshot.memory.commitLimitBytes = bytes(status.ullTotalPageFile);
  snapshot.memory.committedBytes = bytes(status.ullTotalPageFile - status.ullAvailPageFile);
}

// These commit figures are the machine's; those of FillTotals may be capped by this process's job.
void FillCacheAndCommit(SystemSnapshot& snapshot, const Provenance& provenance) {
  PERFORMANCE_INFORMATION performance{.cb = sizeof(performance)};
  const bool read = GetPerformanceInfo(&performance, sizeof(performance));
  // Windows counts these in pages: 1,000 pages of 4,096 bytes become 4,096,000 bytes. A product
  // too large for 64 bits stops at the maximum instead of wrapping to a small number.
  const auto pages = [&](std::uint64_t count) {
    return BytesOrFailed(read, core::SaturatingMultiply(count, performance.PageSize), provenance);
  };
  snapshot.cachedBytes = pages(performance.SystemCache);
  // After a failure the commit readings keep what FillTotals stored; only the cache reading is
  // marked failed.
  if (!read) return;
  snapshot.memory.committedBytes = pages(performance.CommitTotal);
  snapshot.memory.commitLimitBytes = pages(performance.CommitLimit);
}

struct PageFileSums {
  std::uint64_t totalPages = 0, usedPages = 0;
};

// Called once for each page file, with sizes in pages. Returning FALSE ends the enumeration.
BOOL CALLBACK SumPageFiles(void* context, ENUM_PAGE_FILE_INFORMATION* file, const wchar_t* /*name*/) {
  if (!context || !file) return FALSE;
  auto& sums = *static_cast<PageFileSums*>(context);
  sums.totalPages = core::SaturatingAdd(sums.totalPages, file->TotalSize);
  sums.usedPages = core::SaturatingAdd(sums.usedPages, file->TotalInUse);
  return TRUE;
}

void FillPageFiles(SystemSnapshot& snapshot, const Provenance& provenance) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  PageFileSums sums;
  const bool read = EnumPageFilesW(SumPageFiles, &sums);
  snapshot.swapTotalBytes =
      BytesOrFailed(read, core::SaturatingMultiply(sums.totalPages, system.dwPageSize), provenance);
  snapshot.swapUsedBytes = BytesOrFailed(read, core::SaturatingMultiply(sums.usedPages, system.dwPageSize), provenance);
}

SmbiosMemorySummary ReadSmbiosMemorySummary() {
  constexpr DWORD kRawSmbios = 0x52534D42;  // 'RSMB'
  constexpr UINT kMaximumTableBytes = 16 << 20;
  // Without a buffer the call returns the size it needs, or 0 on failure.
  const UINT size = GetSystemFirmwareTable(kRawSmbios, 0, nullptr, 0);
  if (size == 0 || size > kMaximumTableBytes) return {};
  std::vector<std::byte> table(size);
  // A different size means that the table changed between the calls or could not be read, so the
  // buffer is not parsed.
  if (GetSystemFirmwareTable(kRawSmbios, 0, table.data(), size) != size) return {};
  return SummariseSmbiosMemory(table);
}

void FillModules(core::MemoryDetails& memory, const Provenance& provenance) {
  // Initialised by the first call only. An empty summary from a failed read is therefore kept for
  // the life of the process too.
  static const SmbiosMemorySummary kModules = ReadSmbiosMemorySummary();
  memory.memorySpeed = memory.populatedMemorySlots = memory.totalMemorySlots =
      MakeMetricReadingWithStatus(ReadingStatus::kUnsupported, provenance);
  if (kModules.speed) memory.memorySpeed = MakeMetricReadingFromUnsigned(*kModules.speed, provenance);
  // Both counts depend on a known total: 0 filled of 4 slots is reported as 0, while a total of 0
  // leaves both unsupported.
  if (kModules.totalSlots > 0) {
    memory.populatedMemorySlots = MakeMetricReadingFromUnsigned(kModules.populatedSlots, provenance);
    memory.totalMemorySlots = MakeMetricReadingFromUnsigned(kModules.totalSlots, provenance);
  }
  memory.memoryFormFactor = core::TextReadingOrUnavailable(provenance, kModules.formFactor);
  memory.memoryType = core::TextReadingOrUnavailable(provenance, kModules.memoryType);
}

}  // namespace

void ReadMemoryStatus(SystemSnapshot& snapshot, const core::SampleRequest& request, std::int64_t now) {
  const Provenance provenance = core::MakeProvenance("windows.memory", request, now);
  FillTotals(snapshot, provenance);
  FillCacheAndCommit(snapshot, provenance);
  FillPageFiles(snapshot, provenance);
  FillModules(snapshot.memory, core::MakeProvenance("windows.memory.smbios", request, now));

  const auto unsupported = [&](core::SourceId source) {
    return MakeMetricReadingWithStatus(ReadingStatus::kUnsupported, core::MakeProvenance(source, request, now));
  };
  snapshot.memoryCompression = unsupported("windows.memory.compression");
  snapshot.memoryPressurePct = snapshot.memoryPressureExtra1 = snapshot.memoryPressureExtra2 =
      snapshot.memoryPressureExtra3 = unsupported("windows.memory.pressure");
}

}  // namespace zorv::providers
