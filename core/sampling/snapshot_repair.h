// Mends the defects of a fresh snapshot that have one right answer, so that it need not be dropped.
// Runs on the sampling thread, before anyone else sees the snapshot.
#pragma once

#include <cstdint>

#include "core/model/system_snapshot.h"

namespace zorv::core {

struct SnapshotRepairCounts {
  std::uint64_t percentagesClamped = 0;
  std::uint64_t metricsMarkedUnavailable = 0;
  std::uint64_t duplicateRowsDropped = 0;
  std::uint64_t parentLinksDetached = 0;
  std::uint64_t sessionMembersDropped = 0;
  std::uint64_t serviceLinksDetached = 0;
  std::uint64_t exitedEntriesDropped = 0;
  std::uint64_t processorCountsCorrected = 0;

  bool operator==(const SnapshotRepairCounts&) const = default;
};

// A shared list is replaced by a mended copy when it needs one, and otherwise stays shared.
SnapshotRepairCounts RepairSnapshot(SystemSnapshot& snapshot);

}  // namespace zorv::core
