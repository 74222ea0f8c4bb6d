#include "core/sampling/process_index.h"

#include <algorithm>

#include "core/sampling/row_identity.h"

namespace zorv::core {

ProcessIndex::ProcessIndex(const std::vector<ProcessSnapshot>& processes)
    : processes_(processes), entries_(SortedIdentities(processes)) {}

std::optional<std::size_t> ProcessIndex::Find(const ProcessKey& key) const {
  const std::pair identity(key.pid, key.startTime);
  const auto entry = std::ranges::lower_bound(entries_, identity, {}, &Entry::first);
  if (entry == entries_.end() || entry->first != identity) return std::nullopt;
  return entry->second;
}

bool ProcessIndex::HasUniqueKeys() const {
  return std::ranges::adjacent_find(entries_, {}, &Entry::first) == entries_.end();
}

std::vector<std::size_t> ProcessIndex::FindBrokenParentLinks() const {
  std::vector<std::size_t> broken;
  // Each walk up the parents marks its way with a number of its own. Meeting that number again is a cycle; meeting
  // an earlier one means that the rest of the way is known to be sound.
  std::vector<std::size_t> walked_by(processes_.size());
  std::size_t walk = 0;
  for (const Entry& start : entries_) {
    ++walk;
    for (std::size_t row = start.second; walked_by[row] == 0;) {
      walked_by[row] = walk;
      const std::optional<ProcessKey>& parent_key = processes_[row].parentKey;
      if (!parent_key) break;
      const std::optional<std::size_t> parent = Find(*parent_key);
      if (!parent || walked_by[*parent] == walk) {
        broken.push_back(row);
        break;
      }
      row = *parent;
    }
  }
  return broken;
}

bool ProcessIndex::HasExited(const ExitedProcessSnapshot& row, const SystemSnapshot& snapshot) const {
  return !Contains(row.process.key) && row.exitedAtNs != 0 && row.exitedAtNs <= snapshot.steadyTimeNs &&
         row.lastSeenSequence != 0 && row.lastSeenSequence < snapshot.sequence;
}

bool SessionMembership::Claim(const ProcessKey& key) {
  const std::optional<std::size_t> row = index_.Find(key);
  if (!row || claimed_[*row]) return false;
  claimed_[*row] = true;
  return true;
}

}  // namespace zorv::core
