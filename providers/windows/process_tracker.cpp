/*
 * Each pass, the process inventory becomes rows sorted by process key, with parent links and with
 * rates measured against the pass before. A pass takes its snapshot from MakeSnapshot and then
 * goes one of two ways: PublishRows for a usable inventory, or PublishStandIn, which falls back on
 * the last good page. Both leave their outcome in status_, which StatusRow copies out. The rate
 * state and the list of processes whose transfers were read carry over between passes and have to
 * stay in step.
 */
#include "providers/windows/process_tracker.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/model/reused_list.h"
#include "providers/windows/inventory_cache.h"

namespace zorv::providers {
namespace {

using core::ProcessKey;
using core::ProviderState;

// A process that holds the parent's id but started later has merely inherited the number.
std::optional<ProcessKey> FindParent(const core::ProcessSnapshot& process, const ProcessIdMap& pids) {
  const auto found = pids.find(process.parentProcessId);
  if (found == pids.end()) return std::nullopt;
  const ProcessKey& candidate = found->second;
  // The first test keeps a process that names itself as parent from being linked to itself. For
  // the second, a child started at 50 accepts a holder of the parent's id that started at 50 or
  // earlier, and rejects one that started at 60.
  if (candidate == process.key || candidate.startTime > process.key.startTime) return std::nullopt;
  return candidate;
}

// A row is two kilobytes, so only the keys are sorted and each row is moved once.
std::vector<std::pair<ProcessKey, std::size_t>> SortedByKey(std::span<const ProcessInventoryEntry> entries) {
  std::vector<std::pair<ProcessKey, std::size_t>> order;
  order.reserve(entries.size());
  // The size before the insertion is the entry's own index: 0, 1, 2 and so on. It leads back to
  // the entry after sorting.
  for (const ProcessInventoryEntry& entry : entries) order.emplace_back(entry.snapshot.key, order.size());
  std::ranges::sort(order);
  return order;
}

}  // namespace

ProcessIdMap IndexByProcessId(std::span<const ProcessInventoryEntry> entries) {
  ProcessIdMap pids;
  pids.reserve(entries.size());
  for (const ProcessInventoryEntry& entry : entries) pids[entry.snapshot.key.pid] = entry.snapshot.key;
  return pids;
}

std::shared_ptr<core::SystemSnapshot> ProcessTracker::MakeSnapshot() const {
  // The deleter runs where the last holder lets go.
  return {std::make_unique<core::SystemSnapshot>().release(),
          [spare_rows = spare_rows_](core::SystemSnapshot* snapshot) {
            const std::unique_ptr<core::SystemSnapshot> owned(snapshot);
            spare_rows->Give(std::move(owned->processes));
          }};
}

bool ProcessTracker::PublishRows(const std::shared_ptr<core::SystemSnapshot>& snapshot,
                                 ProcessInventoryResult inventory, const ProcessIdMap& pids,
                                 const VisibleWindowScan& windows, const core::SampleRequest& request) {
  // A failed window scan does not discard the inventory: its rows are still published, but the
  // pass counts as degraded. An error of the inventory's own takes precedence over that of the
  // scan.
  if (!windows.succeeded) {
    inventory.groupingIntact = false;
    if (inventory.error == 0) inventory.error = windows.error;
    inventory.note += "; process grouping degraded: " + windows.note;
  }
  const auto flag = inventory.complete ? core::ProvenanceFlag::kPrimary : core::ProvenanceFlag::kSecondary;
  const core::Provenance provenance = core::MakeProvenance("windows.process", request, snapshot->steadyTimeNs, flag);
  // Grouping comes before AppendRows, which moves the snapshots out of the entries. A false from
  // either step returns before status_ is set, so StatusRow goes on reporting the earlier outcome.
  if (!GroupProcesses(inventory.entries, windows.processes, request)) return false;
  ProcessPageBudget budget;
  if (!AppendRows(*snapshot, inventory.entries, pids, request, provenance, budget)) return false;
  inventory.entries.clear();
  inventory_list_ = std::move(inventory.entries);
  if (!last_good_.RetainLastGoodProcessPage(snapshot, budget)) {
    inventory.note += "; current page exceeded the bounded process-cache budget and was not retained";
  }

  // Set last, since the note may have grown above. Fields not named here, such as
  // consecutiveFailures, return to their defaults, so a good pass ends a run of failures.
  status_ = {
      .state = inventory.complete && inventory.groupingIntact ? ProviderState::kHealthy : ProviderState::kDegraded,
      .lastGoodGeneration = request.sequence,
      .lastGoodSteadyNs = snapshot->steadyTimeNs,
      .nativeError = inventory.error,
      .diagnostic = std::move(inventory.note)};
  return true;
}

bool ProcessTracker::AppendRows(core::SystemSnapshot& snapshot, std::span<ProcessInventoryEntry> entries,
                                const ProcessIdMap& pids, const core::SampleRequest& request,
                                const core::Provenance& provenance, ProcessPageBudget& budget) {
  std::vector<ProcessKey> live, with_io_counters;
  live.reserve(entries.size());
  with_io_counters.reserve(entries.size());
  if (snapshot.processes.empty()) snapshot.processes = core::ReuseList(spare_rows_->Take(), entries.size());
  // Both lists are sorted, so one walk through the older finds each key's place in it.
  auto had_io_counters = had_io_counters_.begin();
  for (const auto& [key, index] : SortedByKey(entries)) {
    if (request.stopToken.stop_requested()) return false;
    ProcessInventoryEntry& entry = entries[index];
    entry.snapshot.parentKey = FindParent(entry.snapshot, pids);
    while (had_io_counters != had_io_counters_.end() && *had_io_counters < key) ++had_io_counters;
    // With older keys A and C, key B stops the walk at C and has no baseline; key C then matches
    // without a step back.
    const bool had_baseline = had_io_counters != had_io_counters_.end() && *had_io_counters == key;
    DeriveRates(entry, snapshot.logicalProcessorCount, provenance, had_baseline);
    live.push_back(key);
    // Of two processes with one id, only the one that holds the id now keeps a baseline of its transfers.
    if (entry.ioCountersRead && pids.at(key.pid) == key) with_io_counters.push_back(key);
    snapshot.processes.push_back(std::move(entry.snapshot));
    budget.Count(snapshot.processes.back());
  }
  core::PruneProcessRateState(rates_, live);
  had_io_counters_ = std::move(with_io_counters);
  return true;
}

void ProcessTracker::DeriveRates(ProcessInventoryEntry& entry, int processor_count, const core::Provenance& provenance,
                                 bool had_io_counters) {
  core::ProcessSnapshot& row = entry.snapshot;
  const core::ProcessRates rates = core::ComputeProcessRates(
      rates_, row.key, {{entry.userTimeNs, entry.kernelTimeNs}, entry.readTransferBytes, entry.writeTransferBytes},
      provenance.windowNs, static_cast<std::uint32_t>(processor_count), provenance);
  row.cpuPercent = rates.cpuPercent;
  // Take a process whose transfers are unreadable in pass 5 and readable from pass 6 on: it shows
  // access denied in 5, pending in 6, where the first real baseline is laid, and a rate in 7.
  if (!entry.ioCountersRead) {
    row.diskReadRate = row.diskWriteRate =
        core::MakeMetricReadingWithStatus(core::ReadingStatus::kAccessDenied, provenance);
  } else if (had_io_counters) {
    row.diskReadRate = rates.diskReadRate;
    row.diskWriteRate = rates.diskWriteRate;
  } else {
    // Counters that could not be read left zeros as the baseline, against which a lifetime's bytes would be one rate.
    row.diskReadRate = row.diskWriteRate = core::MakePendingReading(provenance);
  }
}

void ProcessTracker::PublishStandIn(core::SystemSnapshot& snapshot, const ProcessInventoryResult& inventory,
                                    std::int64_t now_ns) {
  // Both go together: if had_io_counters_ outlived the cleared rate state, the next pass would
  // take disk rates against a baseline that is gone. With it empty, the disk rates of the next
  // usable pass are pending or denied.
  core::ClearRateState(rates_);
  had_io_counters_.clear();
  const LastGoodProcessPage::StandIn stand_in = last_good_.Republish(snapshot.processes, now_ns);
  const CollectionStamp stamp = last_good_.Stamp().value_or(CollectionStamp{});

  status_.state = stand_in.republished ? ProviderState::kDegraded : ProviderState::kUnavailable;
  status_.lastGoodGeneration = stamp.sequence;
  status_.lastGoodSteadyNs = stamp.timeNs;
  status_.nativeError = inventory.error;
  status_.diagnostic = inventory.note + std::string(stand_in.note);
  CountFailure(status_.consecutiveFailures);
}

core::ProviderStatusRow ProcessTracker::StatusRow(std::int64_t pass_time_ns, std::int64_t now_ns) const {
  core::ProviderStatusRow row = status_;
  row.providerId = "windows.process";
  row.sampleDurationNs = AgeNs(pass_time_ns, now_ns);
  // The age is given only during a run of failures, and only if there was a good page to measure
  // from.
  if (row.consecutiveFailures > 0 && last_good_.Stamp()) row.dataAgeNs = AgeNs(row.lastGoodSteadyNs, now_ns);
  return row;
}

}  // namespace zorv::providers
