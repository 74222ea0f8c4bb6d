// Sessions, services and startup items change rarely and cost much to list, so they are read together every four
// seconds and shared by the passes in between. Each source fails by itself. Sampling thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/model/clock.h"
#include "core/model/reused_list.h"
#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"
#include "providers/windows/inventory_cache.h"
#include "providers/windows/inventory_readers.h"
#include "providers/windows/session_rows.h"

namespace zorv::providers {

struct SlowTierInventory {
  std::vector<core::SessionSnapshot> sessions;
  core::SharedList<core::ServiceSnapshot> services;
  core::SharedList<core::StartupItemSnapshot> startupItems;
};

class SlowTier {
 public:
  enum class Outcome { kNotDue, kPublished, kStopped };

  explicit SlowTier(InventoryReaders readers, std::function<std::int64_t()> now_ns = core::SteadyNowNs);

  // A stopped refresh publishes nothing, and the next one waits a full period all the same.
  Outcome RefreshSlowTier(const core::SampleRequest& request, std::int64_t pass_time_ns, const ProcessIdMap& pids,
                          std::span<const core::ProcessSnapshot> processes);

  // Gives the snapshot, whose processes are final, its sessions, services and startup items.
  void PublishRows(core::SystemSnapshot& snapshot, const core::SampleRequest& request, const ProcessIdMap& pids);

  // Appends the tier's status row and those of its sources, and lowers the capabilities of the sources that failed.
  void ReportHealth(core::SystemSnapshot& snapshot, Outcome outcome) const;

  // The next pass refreshes. Sessions keep their instance numbers.
  void Reset();

 private:
  struct Health {
    core::ProviderState state = core::ProviderState::kUnavailable;
    std::int64_t error = 0;
    std::uint32_t consecutiveFailures = 0;
    std::optional<std::int64_t> lastRefreshEndNs;
    std::uint64_t lastRefreshDurationNs = 0;
    std::string note = "Slow-tier inventory has not been collected";
    std::vector<core::ProviderStatusRow> sources;
  };
  struct SourceOutcome;
  struct Reads;

  std::optional<Reads> ReadSources(const core::SampleRequest& request, std::int64_t pass_time_ns,
                                   const ProcessIdMap& pids) const;
  void RecordHealth(std::span<const SourceOutcome> outcomes, CollectionStamp pass);
  void ExpireInventory();

  InventoryReaders readers_;
  std::function<std::int64_t()> now_ns_;
  InventoryCache<SlowTierInventory> cache_;
  SessionInstanceRegistry session_instances_;
  Health health_;
  // The rows of a service inventory that has gone, for the next read: thousands of them would otherwise be mapped
  // afresh each time. Shared with the inventories, which may outlive the tier.
  std::shared_ptr<core::SpareList<core::ServiceSnapshot>> spare_services_ =
      std::make_shared<core::SpareList<core::ServiceSnapshot>>();
};

}  // namespace zorv::providers
