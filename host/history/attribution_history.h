// Who used the machine during the last ten minutes. Its times are graph times, so that a point of a graph and the
// processes shown for it are the same moment. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/history/process_attribution.h"

namespace zorv::host {

inline constexpr std::uint64_t kAttributionByteBudget = 128ULL << 20;
inline constexpr std::size_t kAttributionTopCount = 15;

// There are millions of these, so absence is a sentinel and the process is a position in the table of identities.
struct AttributionSample {
  std::int64_t memoryBytes;  // negative for none
  float cpuPercent;          // NaN for none
  float gpuPercent;          // likewise
  std::uint32_t identity;
};

struct ProcessAttributionEntry {
  std::int64_t time = 0;
  std::uint64_t sequence = 0;                 // counts recordings from 1
  std::vector<AttributionSample> topSamples;  // the leaders by processor, then the other leaders by memory
  std::vector<AttributionSample> allSamples;
  std::uint64_t cost = 0;  // bytes
};

class ProcessAttributionHistory {
 public:
  using SequenceBounds = std::pair<std::uint64_t, std::uint64_t>;

  // Replaces the newest entry if that has the same time, and ignores an earlier time.
  void Record(const core::SystemSnapshot& snapshot, std::int64_t time, ProcessExclusion exclusion);

  // Null when none lies within five seconds. Valid until the next recording.
  const ProcessAttributionEntry* FindNearestEntry(std::int64_t time) const;
  std::optional<std::int64_t> NeighbourEntryTime(std::int64_t time, int direction) const;

  AttributionRows EntryRows(const ProcessAttributionEntry& entry, AttributionSort sort, std::size_t limit) const;
  AttributionRows RowsAt(std::int64_t time, AttributionSort sort, std::size_t limit) const;

  // A range includes its ends, which may come in either order. The bounds of an empty one are {0, 0}.
  SequenceBounds RangeSequenceBounds(std::int64_t a, std::int64_t b) const;
  // Each figure is averaged over the entries in which the process had it.
  AttributionRows RangeRows(std::int64_t a, std::int64_t b, AttributionSort sort) const;
  std::shared_ptr<const AttributionRows> CachedRangeRows(std::int64_t a, std::int64_t b, AttributionSort sort) const;

  std::size_t EntryCount() const { return entries_.size(); }
  std::uint64_t TotalCost() const { return total_cost_; }

 private:
  using Entries = std::deque<ProcessAttributionEntry>;

  struct AttributionIdentity {
    core::ProcessKey key;
    std::string name;
    std::uint32_t references = 0;
    std::uint32_t cost = 0;
  };

  struct RangeKey {
    SequenceBounds bounds;
    AttributionSort sort = AttributionSort::kCpu;
    std::uint64_t identityChanges = 0;

    bool operator==(const RangeKey&) const = default;
  };

  std::uint32_t RetainIdentity(const core::ProcessSnapshot& process);
  std::uint32_t TakeFreeIdentity();
  void ReleaseEntry(const ProcessAttributionEntry& entry);
  void ApplyLimits();
  std::pair<Entries::const_iterator, Entries::const_iterator> EntriesBetween(std::int64_t a, std::int64_t b) const;

  Entries entries_;
  std::vector<AttributionIdentity> identities_;
  std::vector<std::uint32_t> free_identities_;
  std::unordered_map<core::ProcessKey, std::uint32_t> identity_of_;
  std::uint64_t total_cost_ = 0;
  std::uint64_t record_count_ = 0;
  std::uint64_t identity_changes_ = 0;
  mutable RangeKey cached_key_;
  mutable std::shared_ptr<const AttributionRows> cached_rows_;
};

}  // namespace zorv::host
