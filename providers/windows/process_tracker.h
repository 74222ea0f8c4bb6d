// Turns each pass's process inventory into the snapshot's rows: groups, parent links and rates. Sampling thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/model/reused_list.h"
#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"
#include "core/sampling/counter_rates.h"
#include "providers/windows/last_good_process_page.h"
#include "providers/windows/system/window_scan.h"

namespace zorv::providers {

// Of two processes with one id, the later in the list counts.
ProcessIdMap IndexByProcessId(std::span<const ProcessInventoryEntry> entries);

class ProcessTracker {
 public:
  // A snapshot for a pass. Once its last holder lets it go, on whatever thread, its rows' memory goes to a later pass:
  // thousands of rows written into memory fresh from the system in every pass cost as much again as the rows.
  std::shared_ptr<core::SystemSnapshot> MakeSnapshot() const;

  // The emptied list of the last inventory, for the next read to fill.
  std::vector<ProcessInventoryEntry> TakeInventoryList() { return std::exchange(inventory_list_, {}); }

  // For a usable inventory. The rows come out sorted by key. False when the request was stopped midway.
  bool PublishRows(const std::shared_ptr<core::SystemSnapshot>& snapshot, ProcessInventoryResult inventory,
                   const ProcessIdMap& pids, const VisibleWindowScan& windows, const core::SampleRequest& request);

  // For an unusable one: the last good rows, if they are recent enough.
  void PublishStandIn(core::SystemSnapshot& snapshot, const ProcessInventoryResult& inventory, std::int64_t now_ns);

  // How the latest of the two calls above went.
  core::ProviderStatusRow StatusRow(std::int64_t pass_time_ns, std::int64_t now_ns) const;

  void Reset() { *this = {}; }

 private:
  bool AppendRows(core::SystemSnapshot& snapshot, std::span<ProcessInventoryEntry> entries, const ProcessIdMap& pids,
                  const core::SampleRequest& request, const core::Provenance& provenance, ProcessPageBudget& budget);
  // `had_io_counters`: the previous pass read the transfers of this very process.
  void DeriveRates(ProcessInventoryEntry& entry, int processor_count, const core::Provenance& provenance,
                   bool had_io_counters);

  core::ProcessRateState rates_;
  std::vector<core::ProcessKey> had_io_counters_;  // in the previous pass; sorted
  LastGoodProcessPage last_good_;
  core::ProviderStatusRow status_;
  // The emptied list of a snapshot that has gone. Shared with the snapshots, which may outlive the tracker.
  std::shared_ptr<core::SpareList<core::ProcessSnapshot>> spare_rows_ =
      std::make_shared<core::SpareList<core::ProcessSnapshot>>();
  std::vector<ProcessInventoryEntry> inventory_list_;
};

}  // namespace zorv::providers
