/*
 * Remembers service details between listings, so that only new or stale ones must be queried. A
 * listing calls BeginListing, then Lookup for each service, Store where Lookup gave nothing, and
 * Prune at the end. Entries lie in listing order and slots_ maps names to their indexes. Find and
 * MarkListed expect the caller to hold the mutex.
 */
#include "providers/windows/inventory/service_description_cache.h"

#include <algorithm>
#include <cstdint>
#include <ranges>
#include <utility>

#include "core/model/clock.h"

namespace zorv::providers {
namespace {

constexpr std::int64_t kRefreshPeriodNs = 300 * core::kNsPerSecond;
constexpr std::int64_t kRetryPeriodNs = 30 * core::kNsPerSecond;
constexpr std::size_t kCapacity = 16'384;

}  // namespace

void ServiceDescriptionCache::BeginListing() {
  const std::scoped_lock lock(mutex_);
  // A new number makes the marks of all entries outdated without touching them.
  ++listing_;
  seen_.clear();
  next_ = 0;
}

ServiceDescriptionCache::Entry* ServiceDescriptionCache::Find(const std::string& name) {
  // Services mostly come in the same order, so the next entry is tried before the map. With A, B,
  // C kept and A, C listed, C is found through the map at slot 2 and next_ becomes 3.
  if (next_ < entries_.size() && entries_[next_].name == name) return &entries_[next_++];
  const auto found = slots_.find(name);
  if (found == slots_.end()) return nullptr;
  next_ = found->second + 1;  // a service was left out or moved: the listing goes on from there, most likely
  return &entries_[found->second];
}

void ServiceDescriptionCache::MarkListed(std::uint32_t slot) {
  // Lookup and Store may both mark an entry in one listing; only the first mark adds its slot.
  if (std::exchange(entries_[slot].listing, listing_) != listing_) seen_.push_back(slot);
}

std::optional<ServiceDetails> ServiceDescriptionCache::Lookup(const std::string& name, std::int64_t now_ns,
                                                              std::size_t& refresh_budget) {
  const std::scoped_lock lock(mutex_);
  Entry* const entry = Find(name);
  if (entry == nullptr) return std::nullopt;
  MarkListed(static_cast<std::uint32_t>(entry - entries_.data()));
  // Details are stale after 300 s, or after 30 s if the last query failed.
  const bool stale = now_ns - entry->queriedAtNs >= (entry->ok ? kRefreshPeriodNs : kRetryPeriodNs);
  // With the budget used up, old details are returned instead of asking for a query.
  if (!stale || refresh_budget == 0) return entry->details;
  --refresh_budget;
  return std::nullopt;
}

ServiceDetails ServiceDescriptionCache::Store(const std::string& name, std::optional<ServiceDetails> queried,
                                              std::int64_t now_ns) {
  const std::scoped_lock lock(mutex_);
  Entry* entry = Find(name);
  if (entry == nullptr) {
    // A full cache still returns the queried details but does not keep them.
    if (entries_.size() >= kCapacity) return queried.value_or(ServiceDetails{});
    slots_.emplace(name, static_cast<std::uint32_t>(entries_.size()));
    entry = &entries_.emplace_back(Entry{.name = name});
  }
  MarkListed(static_cast<std::uint32_t>(entry - entries_.data()));
  entry->queriedAtNs = now_ns;
  entry->ok = queried.has_value();
  // After a failed query the earlier details stay, and only the retry time changes.
  if (queried) entry->details = std::move(*queried);
  return entry->details;
}

// Call it only after a complete listing, since services not reached are forgotten.
void ServiceDescriptionCache::Prune() {
  const std::scoped_lock lock(mutex_);
  const auto kept_order = std::views::iota(std::uint32_t{0}, static_cast<std::uint32_t>(entries_.size()));
  if (std::ranges::equal(seen_, kept_order)) return;  // the listing saw every entry, in the order they are kept
  constexpr std::uint32_t kForgotten = UINT32_MAX;
  std::vector<std::uint32_t> new_slot(entries_.size(), kForgotten);
  std::vector<Entry> kept;
  kept.reserve(seen_.size());
  // Keeps the entries in the order listed. If slots 0 and 2 of three were seen, they become 0 and
  // 1, and slot 1 is dropped.
  for (const std::uint32_t slot : seen_) {
    new_slot[slot] = static_cast<std::uint32_t>(kept.size());
    kept.push_back(std::move(entries_[slot]));
  }
  // Forgotten names go first, so that the loop below stores only valid slots.
  std::erase_if(slots_, [&](const auto& item) { return new_slot[item.second] == kForgotten; });
  for (auto& [name, slot] : slots_) slot = new_slot[slot];
  entries_ = std::move(kept);
}

void ServiceDescriptionCache::Clear() {
  const std::scoped_lock lock(mutex_);
  entries_.clear();
  slots_.clear();
  // The slots in seen_ point into entries_ and must go with them.
  seen_.clear();
  next_ = 0;
}

std::size_t ServiceDescriptionCache::Size() {
  const std::scoped_lock lock(mutex_);
  return entries_.size();
}

}  // namespace zorv::providers
