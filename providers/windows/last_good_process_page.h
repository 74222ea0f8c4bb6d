// When the process list cannot be read, the last good one stands in for it, marked stale, for ten seconds at most.
// Sampling thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/model/system_snapshot.h"
#include "providers/windows/inventory_cache.h"

namespace zorv::providers {

void MarkProcessPageStale(std::span<core::ProcessSnapshot> processes);

// Whether a page is small enough to be copied later, counted row by row as the page is made: thousands of rows fit in
// no cache, and a second walk through them costs more than the count.
class ProcessPageBudget {
 public:
  void Count(const core::ProcessSnapshot& row);
  bool Fits() const;

 private:
  std::size_t rows_ = 0;
  std::size_t bytes_ = 0;
};

class LastGoodProcessPage {
 public:
  struct StandIn {
    bool republished = false;
    std::string_view note;  // a clause for the end of the inventory's note
  };

  // Shares the snapshot, and copies nothing. A page too large to copy later is refused, and the older one stays.
  bool RetainLastGoodProcessPage(const core::SharedSnapshot& snapshot, const ProcessPageBudget& budget);
  StandIn Republish(std::vector<core::ProcessSnapshot>& processes, std::int64_t now_ns);

  const std::optional<CollectionStamp>& Stamp() const { return page_.Stamp(); }
  void Reset() { page_.Reset(); }

 private:
  InventoryCache<core::SharedList<core::ProcessSnapshot>> page_;
};

}  // namespace zorv::providers
