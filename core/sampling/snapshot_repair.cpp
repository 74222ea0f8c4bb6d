/*
 * Mends a snapshot in place and counts each kind of change. Duplicate rows go first, because the
 * process index is built from the rows that remain, and the steps for parents, sessions, services
 * and exited entries all rely on it. No step after the index is built adds, removes or moves a
 * process row, so its positions stay right. Shared lists are copied before they are changed, since
 * others may hold them.
 */
#include "core/sampling/snapshot_repair.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/model/for_each_reading.h"
#include "core/sampling/process_index.h"
#include "core/sampling/row_identity.h"

namespace zorv::core {
namespace {

// Closes the gaps in one pass. Positions must be ascending and unique, because next_erased only
// moves forward. For rows A B C D E and positions 1 and 3, C moves to 1 and E to 2, and the list
// is cut to three: A C E.
template <typename Row>
void EraseRows(std::vector<Row>& rows, const std::vector<std::size_t>& positions) {
  if (positions.empty()) return;
  auto next_erased = positions.begin();
  // Rows before the first erased one are already in place. Starting here also means that kept is
  // behind row at each move, so no row is moved onto itself.
  std::size_t kept = *next_erased;
  for (std::size_t row = kept; row < rows.size(); ++row) {
    if (next_erased != positions.end() && row == *next_erased) {
      ++next_erased;
    } else {
      rows[kept++] = std::move(rows[row]);
    }
  }
  rows.resize(kept);
}

template <typename Row>
std::size_t DropDuplicateRows(std::vector<Row>& rows) {
  const std::vector<std::size_t> duplicates = FindDuplicateRows(rows);
  EraseRows(rows, duplicates);
  return duplicates.size();
}

template <typename Row>
std::size_t DropDuplicateRows(SharedList<Row>& list) {
  if (!list) return 0;
  const std::vector<std::size_t> duplicates = FindDuplicateRows(*list);
  // Leaving before the copy keeps an unharmed list shared.
  if (duplicates.empty()) return 0;
  std::vector<Row> rows = *list;
  EraseRows(rows, duplicates);
  list = MakeSharedList(std::move(rows));
  return duplicates.size();
}

bool CorrectProcessorCount(SystemSnapshot& snapshot) {
  const int rows = static_cast<int>(snapshot.logicalProcessors.size());
  // exchange stores the number of rows and returns the old count, so 8 rows with a count of 16
  // store 8 and return true. Without rows the count is left alone, as there is nothing to correct
  // it by.
  return rows != 0 && std::exchange(snapshot.logicalProcessorCount, rows) != rows;
}

// A current status is chosen anew to match the value: -3 raised to 0 becomes kZero. A status that
// is not current stays, so that mending does not make an old value look fresh.
void ReplaceValue(MetricReading& reading, double value, SnapshotRepairCounts& counts) {
  reading.value = value;
  if (StatusIsCurrent(reading.status)) reading.status = value == 0 ? ReadingStatus::kZero : ReadingStatus::kValue;
  ++counts.percentagesClamped;
}

void ClampPercentage(MetricReading& reading, SnapshotRepairCounts& counts) {
  if (!reading.value) return;
  // This must come before the clamp, which would turn infinity into a believable 100 and let NaN
  // through. The provenance is kept, so the failed reading still tells where it came from.
  if (!std::isfinite(*reading.value)) {
    reading = MakeMetricReadingWithStatus(ReadingStatus::kFailed, reading.provenance);
    ++counts.metricsMarkedUnavailable;
  } else if (const double clamped = std::clamp(*reading.value, 0.0, 100.0);
             clamped != *reading.value && StatusCarriesValue(reading.status)) {
    // Reached only if the value really moved and its status carries one: 102.5 becomes 100 and is
    // counted, while 100 is not touched.
    ReplaceValue(reading, clamped, counts);
  }
}

void ClampPercentagesOf(auto& record, SnapshotRepairCounts& counts) {
  ForEachReading(record, [&]<typename T>(Reading<T>& reading, [[maybe_unused]] ReadingRule rule) {
    // Decided at compile time, because ClampPercentage takes a MetricReading and would not compile
    // for readings of other types.
    if constexpr (std::is_same_v<T, double>) {
      if (rule == ReadingRule::kPercentage) ClampPercentage(reading, counts);
    }
  });
}

// Kernel time is a part of busy time.
void LowerKernelToBusy(MetricReading& kernel, const MetricReading& busy, SnapshotRepairCounts& counts) {
  const std::optional<double> limit = ReadingNumber(busy);
  // An empty optional compares below any number, so a kernel reading without a value is left
  // alone.
  if (limit && ReadingNumber(kernel) > limit) ReplaceValue(kernel, *limit, counts);
}

// Clamping comes before the comparison, so the busy limit is finite and within range. One reading
// may count twice: kernel 130 with busy 40 first becomes 100 and then 40.
void RepairPercentages(SystemSnapshot& snapshot, SnapshotRepairCounts& counts) {
  ClampPercentagesOf(snapshot, counts);
  LowerKernelToBusy(snapshot.cpuKernelPct, snapshot.cpuBusyPct, counts);
  for (LogicalProcessorUtilization& row : snapshot.logicalProcessors) {
    ClampPercentagesOf(row, counts);
    LowerKernelToBusy(row.kernelPct, row.busyPct, counts);
  }
  for (ProcessSnapshot& row : snapshot.processes) ClampPercentagesOf(row, counts);
  for (ExitedProcessSnapshot& row : snapshot.exitedProcesses) ClampPercentagesOf(row, counts);
  for (SessionSnapshot& row : snapshot.sessions) ClampPercentagesOf(row, counts);
  for (DeviceSnapshot& row : snapshot.devices) ClampPercentagesOf(row, counts);
}

std::size_t DetachParentLinks(SystemSnapshot& snapshot, const ProcessIndex& index) {
  const std::vector<std::size_t> broken = index.FindBrokenParentLinks();
  // The process row stays and merely loses its parent. The positions are those of the list from
  // which the index was built.
  for (const std::size_t row : broken) snapshot.processes[row].parentKey.reset();
  return broken.size();
}

std::size_t DropSessionMembers(SystemSnapshot& snapshot, const ProcessIndex& index) {
  SessionMembership membership(index, snapshot.processes.size());
  std::size_t dropped = 0;
  for (SessionSnapshot& session : snapshot.sessions) {
    // erase_if asks about each member once and in order, which matters because membership is
    // shared between sessions. A session that loses all its members is kept.
    dropped += std::erase_if(session.members, [&](const ProcessKey& key) { return !membership.Claim(key); });
  }
  return dropped;
}

std::size_t DetachServiceLinks(SharedList<ServiceSnapshot>& services, const ProcessIndex& index) {
  if (!services) return 0;
  // Counted first, so that the list is copied only if a link must be cut.
  const auto missing = std::ranges::count_if(*services, [&](const auto& row) { return index.HasMissingHost(row); });
  if (missing == 0) return 0;
  std::vector<ServiceSnapshot> rows = *services;
  for (ServiceSnapshot& row : rows) {
    if (index.HasMissingHost(row)) row.hostProcess.reset();
  }
  services = MakeSharedList(std::move(rows));
  return missing;
}

}  // namespace

SnapshotRepairCounts RepairSnapshot(SystemSnapshot& snapshot) {
  SnapshotRepairCounts counts;
  counts.duplicateRowsDropped = DropDuplicateRows(snapshot.processes) + DropDuplicateRows(snapshot.sessions) +
                                DropDuplicateRows(snapshot.services) + DropDuplicateRows(snapshot.startupItems) +
                                DropDuplicateRows(snapshot.devices) + DropDuplicateRows(snapshot.exitedProcesses);
  counts.processorCountsCorrected = CorrectProcessorCount(snapshot);
  RepairPercentages(snapshot, counts);

  const ProcessIndex index(snapshot.processes);
  counts.parentLinksDetached = DetachParentLinks(snapshot, index);
  counts.sessionMembersDropped = DropSessionMembers(snapshot, index);
  counts.serviceLinksDetached = DetachServiceLinks(snapshot.services, index);
  // Runs last, so HasExited, which is also given the snapshot, sees its other lists already
  // mended.
  counts.exitedEntriesDropped = std::erase_if(
      snapshot.exitedProcesses, [&](const ExitedProcessSnapshot& row) { return !index.HasExited(row, snapshot); });
  return counts;
}

}  // namespace zorv::core
