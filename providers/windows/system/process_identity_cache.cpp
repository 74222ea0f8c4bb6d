/*
 * Keeps two maps, facts per process key and names per SID, each with a running count of its text
 * bytes. Every insertion, replacement and removal must adjust that count, because the eviction
 * loops rely on it as well as on the number of entries. A store may push a map over its limit and
 * evicts afterwards, in key order rather than by age. A lookup that misses answers with pending
 * facts, which callers see as not usable.
 */
#include "providers/windows/system/process_identity_cache.h"

#include <algorithm>
#include <vector>

namespace zorv::providers {
namespace {

std::size_t TextBytes(const ProcessCacheEntry& entry) {
  return entry.imagePath.value.size() + entry.userName.value.size();
}

}  // namespace

const ProcessCacheEntry& ProcessIdentityCache::LookupProcessCacheEntry(const core::ProcessKey& key) const {
  static const ProcessCacheEntry kBlank;
  const auto found = processes_.find(key);
  return found != processes_.end() ? found->second : kBlank;
}

void ProcessIdentityCache::StoreProcessCacheEntry(const core::ProcessKey& key, ProcessCacheEntry entry) {
  ProcessCacheEntry& stored = processes_[key];
  // A new key has just been given a blank entry of 0 bytes, so the same sum serves insertion and
  // replacement: replacing 30 bytes of text with 50 adds 20.
  process_bytes_ = process_bytes_ - TextBytes(stored) + TextBytes(entry);
  stored = std::move(entry);
  TrimProcessCache(key);
}

void ProcessIdentityCache::PruneProcessCache(const ProcessInventoryResult& inventory) {
  std::vector<core::ProcessKey> live;
  live.reserve(inventory.entries.size());
  for (const ProcessInventoryEntry& entry : inventory.entries) live.push_back(entry.snapshot.key);
  std::ranges::sort(live);
  for (auto process = processes_.begin(); process != processes_.end();) {
    process = std::ranges::binary_search(live, process->first) ? std::next(process) : Forget(process);
  }
}

CachedFact<std::string> ProcessIdentityCache::LookupSidName(const std::string& sid) const {
  const auto found = sid_names_.find(sid);
  return found != sid_names_.end() ? found->second : CachedFact<std::string>{};
}

void ProcessIdentityCache::StoreSidName(const std::string& sid, CachedFact<std::string> name) {
  const auto [stored, is_new] = sid_names_.try_emplace(sid);
  // The SID's own bytes count only on insertion, since a replacement keeps the key.
  sid_name_bytes_ = sid_name_bytes_ - stored->second.value.size() + name.value.size() + (is_new ? sid.size() : 0);
  stored->second = std::move(name);
  while (sid_names_.size() > kMaximumSidNames || sid_name_bytes_ > kMaximumSidNameBytes) {
    const auto first = sid_names_.begin();
    sid_name_bytes_ -= first->first.size() + first->second.value.size();
    sid_names_.erase(first);
  }
}

ProcessIdentityCache::ProcessMap::iterator ProcessIdentityCache::Forget(ProcessMap::iterator process) {
  process_bytes_ -= TextBytes(process->second);
  return processes_.erase(process);
}

// Passes over `keep`, the entry just stored, so that one stays even when it alone exceeds the byte
// limit.
void ProcessIdentityCache::TrimProcessCache(const core::ProcessKey& keep) {
  const auto over_budget = [&] {
    return processes_.size() > kMaximumProcesses || process_bytes_ > kMaximumProcessBytes;
  };
  for (auto process = processes_.begin(); process != processes_.end() && over_budget();) {
    process = process->first == keep ? std::next(process) : Forget(process);
  }
}

}  // namespace zorv::providers
