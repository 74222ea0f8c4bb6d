/*
 * Asks Windows for all processes in one call, parses the reply and lets the handle reader add
 * details to each process; if that road fails for a reason other than a stop request, the list is
 * read again through Toolhelp. Each step hands on a result whose flags steer the next: `cancelled`
 * ends the read, `usable` admits the rows and `complete` marks the native road. The record buffer
 * and the handle reader's cache live on between reads.
 */
#include "providers/windows/system/process_inventory.h"

#include <span>
#include <string>

#include "platform/grow_buffer.h"
#include "platform/win32_errors.h"
#include "providers/windows/system/process_records.h"
#include "providers/windows/system/toolhelp_processes.h"

namespace zorv::providers {
namespace {

constexpr ULONG kSystemProcessInformation = 5;
// The attempts are enough for growth in the smallest steps to reach the maximum.
constexpr platform::GrowLimits kRecordLimits{.initial = 1 << 20, .maximum = 64 << 20, .attempts = 40};

// Rewrites the fallback's outcome so that it also says why the fallback was needed.
void ExplainFallback(ProcessInventoryResult& fallback, const ProcessInventoryResult& primary) {
  constexpr const char* kNothingPublished = "; no complete process inventory was published";
  // An empty list is turned into a failure, so it cannot be taken for a machine without processes.
  if (fallback.usable && fallback.entries.empty()) {
    fallback.usable = false;
    fallback.error = primary.error != 0 ? primary.error : platform::kErrorNotFound;
    fallback.note = "Toolhelp completed but yielded no readable handle-bound process identities";
    fallback.note += kNothingPublished;
  } else if (fallback.usable) {
    // A usable result can thus carry a nonzero error, which is the native query's, so success must
    // be judged by `usable`.
    fallback.error = primary.error;
    fallback.note =
        "handle-bound Toolhelp/PSAPI fallback active; unbound Toolhelp parent, thread-count, and base-priority "
        "metadata discarded";
  } else if (!fallback.cancelled) {
    fallback.note += kNothingPublished;
  }
  fallback.note = primary.note + "; " + fallback.note;
}

}  // namespace

ProcessInventoryResult ProcessInventoryReader::ReadProcessInventory(const core::SampleRequest& request,
                                                                    std::int64_t now,
                                                                    std::vector<ProcessInventoryEntry> list) {
  ProcessInventoryResult result = ReadSystemProcessInformation(request, now, std::move(list));
  // A cancelled read leaves the flag alone, since it does not show which road works.
  if (!result.cancelled) fell_back_ = !result.complete;
  if (!result.cancelled && !result.complete) {
    ProcessInventoryResult fallback = ReadToolhelpProcesses(handles_, request, now);
    ExplainFallback(fallback, result);
    result = std::move(fallback);
  }
  // An unusable result may hold no rows, and pruning by it would forget every cached process.
  if (result.usable) handles_.Prune(result);
  return result;
}

ProcessInventoryResult ProcessInventoryReader::ReadSystemProcessInformation(const core::SampleRequest& request,
                                                                            std::int64_t now,
                                                                            std::vector<ProcessInventoryEntry> list) {
  ProcessInventoryResult result = QueryProcessRecords(request, now, std::move(list));
  if (!result.usable) return result;
  if (!handles_.ApplyProcessHandleOverlay(result, request, now)) {
    return {.cancelled = true, .note = "Process handle overlay cancelled"};
  }
  result.complete = true;
  result.note = "NtQuerySystemInformation(SystemProcessInformation) with minimum-rights process overlay";
  return result;
}

ProcessInventoryResult ProcessInventoryReader::QueryProcessRecords(const core::SampleRequest& request, std::int64_t now,
                                                                   std::vector<ProcessInventoryEntry> list) {
  if (!query_) return {.error = ERROR_PROC_NOT_FOUND, .note = "NtQuerySystemInformation is not exported by ntdll"};

  platform::NtStatus status = 0;
  ULONG returned = 0;
  const bool fits = platform::GrowAndRetry(records_, kRecordLimits, [&](auto& buffer) -> platform::NeededSize {
    if (request.stopToken.stop_requested()) return std::nullopt;
    // Cleared for each attempt, so that a size left by an earlier one is not taken for this
    // reply's.
    returned = 0;
    status = query_(kSystemProcessInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &returned);
    if (status == platform::kStatusInfoLengthMismatch || status == platform::kStatusBufferTooSmall) return returned;
    return std::nullopt;
  });
  // Must come before the status checks: a stop ahead of the first query leaves `status` at 0,
  // which would pass as success and send a buffer the query never filled to the parser.
  if (request.stopToken.stop_requested()) {
    return {.cancelled = true, .note = "SystemProcessInformation collection cancelled"};
  }
  if (!fits) return {.error = status, .note = "SystemProcessInformation exceeded the 64 MiB safety limit"};
  if (!platform::NtSuccess(status)) {
    return {.error = status, .note = "NtQuerySystemInformation(SystemProcessInformation) failed"};
  }

  // Parses only what the query says it wrote: 300,000 bytes in a 1 MiB buffer give a span of
  // 300,000. A size of 0, or one not below the buffer's, selects the whole buffer.
  const std::size_t valid = returned != 0 && returned < records_.size() ? returned : records_.size();
  return ParseProcessRecords(std::span(records_).first(valid), reinterpret_cast<std::uintptr_t>(records_.data()),
                             request, now, std::move(list));
}

}  // namespace zorv::providers
