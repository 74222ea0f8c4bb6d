/*
 * Keeps the last process list that was read well and hands out a copy when a later read fails.
 * Rows are counted into a budget while a page is made, and only a page within that budget is
 * retained. Republish first drops a page that is too old, then copies the rest and marks the copy
 * stale. The retained page itself is never altered.
 */
#include "providers/windows/last_good_process_page.h"

#include <new>

#include "core/model/clock.h"

namespace zorv::providers {
namespace {

using core::ProcessSnapshot;

// The limit is exclusive: a page aged exactly ten seconds is already dropped.
constexpr std::int64_t kMaximumAgeNs = 10 * core::kNsPerSecond;
constexpr std::size_t kMaximumRows = 131'072;
constexpr std::size_t kMaximumBytes = 64 << 20;

// Counts only the length of each source name. The readings themselves lie inside the record, which
// sizeof already covers.
template <typename... Readings>
std::size_t SourceIdBytes(const Readings&... readings) {
  return (readings.provenance.source.View().size() + ...);
}

// What a row costs, by the page's own estimate: the record, its texts and the names of its readings' sources.
std::size_t EstimatedBytes(const ProcessSnapshot& row) {
  return sizeof(row) + row.name.size() + row.imagePath.size() + row.userName.size() + row.groupKey.size() +
         row.groupName.size() +
         SourceIdBytes(row.cpuPercent, row.cpuTime, row.userTime, row.kernelTime, row.workingSet, row.peakWorkingSet,
                       row.privateBytes, row.commitBytes, row.pageFaults, row.handleCount, row.readOperations,
                       row.writeOperations, row.otherOperations, row.readBytes, row.writeBytes, row.otherBytes,
                       row.diskReadRate, row.diskWriteRate, row.network, row.gpuPercent, row.npuPercent, row.priority,
                       row.basePriority);
}

// Only a current status with a value behind it becomes stale. A failed or pending status stays as
// it is, since it says more than "stale" would.
void MarkStale(core::ReadingStatus& status, bool has_value) {
  if (has_value && core::StatusIsCurrent(status)) status = core::ReadingStatus::kStale;
}

template <typename... Readings>
void MarkReadingsStale(Readings&... readings) {
  (MarkStale(readings.status, readings.value.has_value()), ...);
}

}  // namespace

void MarkProcessPageStale(std::span<ProcessSnapshot> processes) {
  for (ProcessSnapshot& row : processes) {
    MarkStale(row.imagePathStatus, !row.imagePath.empty());
    MarkStale(row.userNameStatus, !row.userName.empty());
    MarkStale(row.architectureStatus, row.architecture != core::Architecture::kUnknown);
    MarkReadingsStale(row.cpuPercent, row.cpuTime, row.userTime, row.kernelTime, row.workingSet, row.peakWorkingSet,
                      row.privateBytes, row.commitBytes, row.pageFaults, row.handleCount, row.readOperations,
                      row.writeOperations, row.otherOperations, row.readBytes, row.writeBytes, row.otherBytes,
                      row.diskReadRate, row.diskWriteRate, row.network, row.gpuPercent, row.npuPercent, row.priority,
                      row.basePriority);
  }
}

void ProcessPageBudget::Count(const ProcessSnapshot& row) {
  ++rows_;
  bytes_ += EstimatedBytes(row);
}

bool ProcessPageBudget::Fits() const { return rows_ <= kMaximumRows && bytes_ <= kMaximumBytes; }

bool LastGoodProcessPage::RetainLastGoodProcessPage(const core::SharedSnapshot& snapshot,
                                                    const ProcessPageBudget& budget) {
  if (!budget.Fits()) return false;
  // The pointer to the list shares ownership of the whole snapshot, so the snapshot lives until
  // the page is replaced, expired or reset. The page is dated by the snapshot's own time, not by
  // the time of this call.
  page_.Store({snapshot, &snapshot->processes}, {snapshot->steadyTimeNs, snapshot->sequence});
  return true;
}

LastGoodProcessPage::StandIn LastGoodProcessPage::Republish(std::vector<ProcessSnapshot>& processes,
                                                            std::int64_t now_ns) {
  page_.ExpireIfOlderThanMaxAge(kMaximumAgeNs, now_ns);
  const auto& page = page_.Get();
  if (!page) {
    // Expiry drops the value but not its stamp, so a stamp without a page means that the page grew
    // too old, and no stamp means that none was kept.
    return {false, page_.Stamp() ? "; last-good process page exceeded the 10-second age limit and was discarded"
                                 : "; no bounded last-good process page is available"};
  }
  try {
    // The rows are copied because the page is shared with a published snapshot, and the marking
    // below must not reach that.
    processes = **page;
  } catch (const std::bad_alloc&) {
    // A copy that failed midway may leave some rows behind, and a partial list must not pass for
    // the page.
    processes.clear();
    return {false, "; last-good process page could not be copied"};
  }
  MarkProcessPageStale(processes);
  return {true, "; retained bounded last-good process page within the 10-second age limit"};
}

}  // namespace zorv::providers
