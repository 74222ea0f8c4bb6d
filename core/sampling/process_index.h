// Finds a snapshot's processes by key, and tells which links to them do not hold. The list must outlive the index
// and keep its keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/model/system_snapshot.h"

namespace zorv::core {

class ProcessIndex {
 public:
  explicit ProcessIndex(const std::vector<ProcessSnapshot>& processes);

  // The position in the list.
  std::optional<std::size_t> Find(const ProcessKey& key) const;
  bool Contains(const ProcessKey& key) const { return Find(key).has_value(); }
  bool HasUniqueKeys() const;

  // The positions of the processes whose parent is missing, and of the one that closes each cycle of parents.
  std::vector<std::size_t> FindBrokenParentLinks() const;

  bool HasMissingHost(const ServiceSnapshot& service) const {
    return service.hostProcess && !Contains(*service.hostProcess);
  }

  // Whether the process is indeed gone from the snapshot, and was last seen before it.
  bool HasExited(const ExitedProcessSnapshot& row, const SystemSnapshot& snapshot) const;

 private:
  // Keys are copied, since a search through rows of two kilobytes would miss the cache at every step.
  using Entry = std::pair<std::pair<std::uint32_t, std::uint64_t>, std::size_t>;

  const std::vector<ProcessSnapshot>& processes_;
  std::vector<Entry> entries_;
};

// A live process belongs to the first session that lists it.
class SessionMembership {
 public:
  SessionMembership(const ProcessIndex& index, std::size_t process_count) : index_(index), claimed_(process_count) {}

  // False for a process that is missing, or was claimed before.
  bool Claim(const ProcessKey& key);

 private:
  const ProcessIndex& index_;
  std::vector<bool> claimed_;
};

}  // namespace zorv::core
