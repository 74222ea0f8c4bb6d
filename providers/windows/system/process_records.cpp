#include "providers/windows/system/process_records.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/model/reused_list.h"
#include "core/model/saturating.h"
#include "platform/utf.h"
#include "platform/win32_errors.h"

namespace zorv::providers {
namespace {

constexpr std::uint64_t kLargestProcessId = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kIdleProcessId = 0, kSystemProcessId = 4;
// Wine lists a process that is still starting before its server has filled in the creation time, which then holds
// this fill pattern. Such a record names no process instance yet.
constexpr std::int64_t kUnfilledCreateTime = 0x5555'5555'5555'5555;

// Values below zero become 0; a plain cast would turn -1 into the largest 64-bit number.
std::uint64_t NotNegative(std::int64_t value) { return static_cast<std::uint64_t>(std::max<std::int64_t>(value, 0)); }

std::string NumberedName(std::uint32_t pid) { return "Process " + std::to_string(pid); }

// Only an empty name is replaced: id 0 becomes "System Idle Process", 4 becomes "System" and 1234
// becomes "Process 1234".
std::string NameOrStandIn(std::string name, std::uint32_t pid) {
  if (!name.empty()) return name;
  if (pid == kIdleProcessId) return "System Idle Process";
  return pid == kSystemProcessId ? "System" : NumberedName(pid);
}

void FillEntry(ProcessInventoryEntry& entry, const SystemProcessRecord& record, const core::Provenance& provenance) {
  const auto count = [&](std::uint64_t value) { return core::MakeMetricReadingFromUnsigned(value, provenance); };
  core::ProcessSnapshot& process = entry.snapshot;
  // The creation time is part of the key because Windows reuses process ids. The cast loses
  // nothing, as the caller has already skipped ids above 32 bits.
  process.key = {static_cast<std::uint32_t>(record.processId), NotNegative(record.createTime)};
  // A wider parent id leaves the field unset, since cutting 0x100000004 to 32 bits would name
  // process 4.
  if (record.parentProcessId <= kLargestProcessId) {
    process.parentProcessId = static_cast<std::uint32_t>(record.parentProcessId);
  }
  process.sessionId = record.sessionId;
  process.state = core::ProcessState::kRunning;
  process.threadCount = record.threadCount;
  process.basePriority = core::MakeIntReading(record.basePriority, provenance);
  SetProcessorTimes(entry, NotNegative(record.userTime), NotNegative(record.kernelTime), provenance);

  process.workingSet = count(record.workingSetSize);
  process.peakWorkingSet = count(record.peakWorkingSetSize);
  process.privateBytes = count(record.privatePageCount);
  process.commitBytes = count(record.pagefileUsage);
  process.pageFaults = count(record.pageFaultCount);
  process.handleCount = count(record.handleCount);

  entry.readTransferBytes = NotNegative(record.readBytes);
  entry.writeTransferBytes = NotNegative(record.writeBytes);
  // Tells totals that are really 0 from totals that were not read.
  entry.ioCountersRead = true;
  process.readOperations = count(NotNegative(record.readOperations));
  process.writeOperations = count(NotNegative(record.writeOperations));
  process.otherOperations = count(NotNegative(record.otherOperations));
  process.readBytes = count(entry.readTransferBytes);
  process.writeBytes = count(entry.writeTransferBytes);
  process.otherBytes = count(NotNegative(record.otherBytes));
}

ProcessInventoryResult Malformed(const char* what) {
  return {.error = platform::kErrorInvalidData, .note = std::string("SystemProcessInformation returned ") + what};
}

ProcessInventoryResult Cancelled() { return {.cancelled = true, .note = "SystemProcessInformation parsing cancelled"}; }

}  // namespace

ProcessInventoryResult ParseProcessRecords(core::ByteSpan records, std::uint64_t address,
                                           const core::SampleRequest& request, std::int64_t now,
                                           std::vector<ProcessInventoryEntry> list) {
  // The chain is checked first, so that the entries, which are large, are allocated once and never moved.
  std::vector<std::size_t> offsets;
  for (std::size_t offset = 0;;) {
    if (request.stopToken.stop_requested()) return Cancelled();
    if (offsets.size() >= kMaximumProcessRecords) {
      return {.error = platform::kErrorMoreData, .note = "SystemProcessInformation exceeded the process record limit"};
    }
    // Windows aligns each record to 8 bytes and Wine to 2. Every record is copied out before it is read, so any
    // offset will do as long as the record lies wholly inside the reply.
    if (!core::SliceAt(records, offset, sizeof(SystemProcessRecord))) return Malformed("a truncated record");
    offsets.push_back(offset);

    const std::uint32_t next = *core::ReadAt<std::uint32_t>(records, offset);
    if (next == 0) break;
    // A step of at least one record keeps the walk moving forward, so it must end. The subtraction
    // cannot wrap, because the slice check has placed `offset` inside the reply. With 1000 bytes
    // and offset 400, a step of 600 passes here but lands on the very end, where the next slice
    // check refuses it.
    if (next < sizeof(SystemProcessRecord) || next > records.size() - offset) {
      return Malformed("an invalid record offset");
    }
    offset += next;
  }

  const core::Provenance provenance = core::MakeProvenance("win.proc.spi", request, now);
  ProcessInventoryResult result{.entries = core::ReuseList(std::move(list), offsets.size()), .usable = true};
  for (const std::size_t offset : offsets) {
    if (request.stopToken.stop_requested()) return Cancelled();
    const SystemProcessRecord record = *core::ReadAt<SystemProcessRecord>(records, offset);
    // Drops one record and not the reply, and has to do so before FillEntry narrows the id.
    if (record.processId > kLargestProcessId || record.createTime == kUnfilledCreateTime) continue;
    ProcessInventoryEntry& entry = result.entries.emplace_back();
    FillEntry(entry, record, provenance);
    const std::u16string image_name = TextWithinReply(record.imageName, records, address);
    entry.snapshot.name = NameOrStandIn(platform::ToUtf8(image_name), entry.snapshot.key.pid);
    MarkUnattributedUsage(entry.snapshot, request, now);
  }
  return result;
}

void SetProcessorTimes(ProcessInventoryEntry& entry, std::uint64_t user_ticks, std::uint64_t kernel_ticks,
                       const core::Provenance& provenance) {
  // Times arrive in units of 100 ns, so 10,000,000 ticks make one second. The products and their
  // sum stop at the largest value instead of wrapping round to a small one.
  constexpr std::uint64_t kNsPerTick = 100;
  entry.userTimeNs = core::SaturatingMultiply(user_ticks, kNsPerTick);
  entry.kernelTimeNs = core::SaturatingMultiply(kernel_ticks, kNsPerTick);
  entry.snapshot.userTime = core::MakeReading(entry.userTimeNs, provenance);
  entry.snapshot.kernelTime = core::MakeReading(entry.kernelTimeNs, provenance);
  entry.snapshot.cpuTime = core::MakeReading(core::SaturatingAdd(entry.userTimeNs, entry.kernelTimeNs), provenance);
}

void MarkUnattributedUsage(core::ProcessSnapshot& process, const core::SampleRequest& request, std::int64_t now) {
  // Gives the reading a status in place of a number, so that unmeasured use does not look like
  // zero use.
  const auto unsupported = [&](core::SourceId source) {
    return core::MakeMetricReadingWithStatus(core::ReadingStatus::kUnsupported,
                                             core::MakeProvenance(source, request, now));
  };
  process.network = unsupported("win.proc.net");
  process.gpuPercent = unsupported("windows.gpu");
  process.npuPercent = unsupported("windows.npu");
}

std::string DisplayNameFromImagePath(const std::string& image_path, std::uint32_t pid) {
  // Both separators count: "C:\Windows\notepad.exe" gives "notepad.exe", a path without a
  // separator is kept whole, and an empty path or one ending in a separator gives "Process 42" for
  // id 42.
  const std::size_t separator = image_path.find_last_of("\\/");
  const std::string name = separator == std::string::npos ? image_path : image_path.substr(separator + 1);
  return name.empty() ? NumberedName(pid) : name;
}

}  // namespace zorv::providers
