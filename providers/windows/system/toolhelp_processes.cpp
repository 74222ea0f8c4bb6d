#include "providers/windows/system/toolhelp_processes.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <optional>

#include "platform/owned.h"
#include "platform/process_identity.h"
#include "platform/win32_errors.h"
#include "providers/windows/system/process_priority.h"
#include "providers/windows/system/process_records.h"

namespace zorv::providers {
namespace {

using core::MakeMetricReadingFromUnsigned;
using core::MakeMetricReadingWithStatus;
using core::ReadingStatus;

std::optional<std::uint32_t> ReadSessionId(HANDLE process) {
  platform::OwnedHandle token;
  DWORD session = 0, size = 0;
  const bool read = OpenProcessToken(process, TOKEN_QUERY, token.Put())
                        ? GetTokenInformation(token.Get(), TokenSessionId, &session, sizeof(session), &size) &&
                              size == sizeof(session)
                        : ProcessIdToSessionId(GetProcessId(process), &session);
  return read ? std::optional<std::uint32_t>(session) : std::nullopt;
}

void FillIoCounters(ProcessInventoryEntry& entry, HANDLE handle, const core::Provenance& provenance) {
  IO_COUNTERS io{};
  entry.ioCountersRead = GetProcessIoCounters(handle, &io);
  const auto count = [&](std::uint64_t value) -> core::UnsignedReading {
    if (!entry.ioCountersRead) return MakeMetricReadingWithStatus(ReadingStatus::kAccessDenied, provenance);
    return MakeMetricReadingFromUnsigned(value, provenance);
  };
  entry.readTransferBytes = io.ReadTransferCount;
  entry.writeTransferBytes = io.WriteTransferCount;
  core::ProcessSnapshot& process = entry.snapshot;
  process.readOperations = count(io.ReadOperationCount);
  process.writeOperations = count(io.WriteOperationCount);
  process.otherOperations = count(io.OtherOperationCount);
  process.readBytes = count(io.ReadTransferCount);
  process.writeBytes = count(io.WriteTransferCount);
  process.otherBytes = count(io.OtherTransferCount);
}

void FillMemoryCounters(core::ProcessSnapshot& process, HANDLE handle, const core::Provenance& provenance) {
  PROCESS_MEMORY_COUNTERS_EX memory{.cb = sizeof(memory)};
  const bool read = GetProcessMemoryInfo(handle, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
  const auto count = [&](std::uint64_t value) -> core::UnsignedReading {
    if (!read) return MakeMetricReadingWithStatus(ReadingStatus::kAccessDenied, provenance);
    return MakeMetricReadingFromUnsigned(value, provenance);
  };
  process.workingSet = count(memory.WorkingSetSize);
  process.peakWorkingSet = count(memory.PeakWorkingSetSize);
  process.privateBytes = count(memory.PrivateUsage);
  process.commitBytes = count(memory.PagefileUsage);
  process.pageFaults = count(memory.PageFaultCount);
}

core::IntReading ReadPriority(HANDLE handle, const core::Provenance& provenance) {
  const DWORD priority_class = GetPriorityClass(handle);
  if (priority_class == 0) return MakeMetricReadingWithStatus(ReadingStatus::kAccessDenied, provenance);
  return core::MakeIntReading(PriorityLevelFromClass(priority_class), provenance);
}

std::optional<ProcessInventoryEntry> BuildToolhelpProcessEntry(DWORD pid, ProcessHandleReader& handles,
                                                               const core::SampleRequest& request, std::int64_t now) {
  platform::OwnedHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!handle) handle.Reset(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!handle || pid == 0 || GetProcessId(handle.Get()) != pid) return std::nullopt;
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(handle.Get(), &created, &exited, &kernel, &user)) return std::nullopt;
  if (platform::FileTimeTicks(created) == 0) return std::nullopt;

  const auto provenance = core::MakeProvenance("windows.process", request, now, core::ProvenanceFlag::kSecondary);
  ProcessInventoryEntry entry;
  core::ProcessSnapshot& process = entry.snapshot;
  process.key = {pid, platform::FileTimeTicks(created)};
  handles.FillIdentity(process, handle.Get(), now);
  process.name = DisplayNameFromImagePath(process.imagePath, pid);
  process.sessionId = ReadSessionId(handle.Get());
  process.state = core::ProcessState::kRunning;
  process.priority = ReadPriority(handle.Get(), provenance);
  process.basePriority = MakeMetricReadingWithStatus(ReadingStatus::kUnsupported, provenance);
  process.handleCount = MakeMetricReadingWithStatus(ReadingStatus::kUnsupported, provenance);
  SetProcessorTimes(entry, platform::FileTimeTicks(user), platform::FileTimeTicks(kernel), provenance);
  FillIoCounters(entry, handle.Get(), provenance);
  FillMemoryCounters(process, handle.Get(), provenance);
  MarkUnattributedUsage(process, request, now);
  return entry;
}

ProcessInventoryResult Cancelled() {
  return {.cancelled = true, .error = ERROR_CANCELLED, .note = "Toolhelp process enumeration cancelled"};
}

ProcessInventoryResult LastCallFailed(const char* note) {
  return {.error = platform::ErrorOrGenFailure(GetLastError()), .note = note};
}

}  // namespace

ProcessInventoryResult ReadToolhelpProcesses(ProcessHandleReader& handles, const core::SampleRequest& request,
                                             std::int64_t now) {
  if (request.stopToken.stop_requested()) return Cancelled();
  const platform::OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return LastCallFailed("CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS) failed");

  PROCESSENTRY32W listed{.dwSize = sizeof(listed)};
  if (!Process32FirstW(snapshot.Get(), &listed)) {
    if (GetLastError() != ERROR_NO_MORE_FILES) return LastCallFailed("Process32FirstW failed");
    return {.usable = true, .note = "Toolhelp process inventory refreshed (empty)"};
  }

  ProcessInventoryResult result{.usable = true, .note = "Toolhelp process inventory refreshed"};
  std::size_t count = 0;
  do {
    if (request.stopToken.stop_requested()) return Cancelled();
    if (count++ >= kMaximumProcessRecords) {
      return {.error = ERROR_MORE_DATA, .note = "Toolhelp process enumeration exceeded the entry limit"};
    }
    if (auto entry = BuildToolhelpProcessEntry(listed.th32ProcessID, handles, request, now)) {
      result.entries.push_back(std::move(*entry));
    }
  } while (Process32NextW(snapshot.Get(), &listed));
  if (GetLastError() != ERROR_NO_MORE_FILES) return LastCallFailed("Process32NextW failed");

  if (result.entries.empty()) result.note += " (no readable processes)";
  return result;
}

}  // namespace zorv::providers
