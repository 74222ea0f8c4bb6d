#include "providers/windows/inventory/service_description_cache.h"

#include <algorithm>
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
  ++listing_;
  listed_ = 0;
}

void ServiceDescriptionCache::MarkListed(Entry& entry) {
  if (std::exchange(entry.listing, listing_) != listing_) ++listed_;
}

std::optional<ServiceDetails> ServiceDescriptionCache::Lookup(const std::string& name, std::int64_t now_ns,
                                                              std::size_t& refresh_budget) {
  const std::scoped_lock lock(mutex_);
  const auto found = entries_.find(name);
  if (found == entries_.end()) return std::nullopt;
  Entry& entry = found->second;
  MarkListed(entry);
  const bool stale = now_ns - entry.queriedAtNs >= (entry.ok ? kRefreshPeriodNs : kRetryPeriodNs);
  if (!stale || refresh_budget == 0) return entry.details;
  --refresh_budget;
  return std::nullopt;
}

ServiceDetails ServiceDescriptionCache::Store(const std::string& name, std::optional<ServiceDetails> queried,
                                              std::int64_t now_ns) {
  const std::scoped_lock lock(mutex_);
  if (entries_.size() >= kCapacity && !entries_.contains(name)) return queried.value_or(ServiceDetails{});
  Entry& entry = entries_[name];
  MarkListed(entry);
  entry.queriedAtNs = now_ns;
  entry.ok = queried.has_value();
  if (queried) entry.details = std::move(*queried);
  return entry.details;
}

void ServiceDescriptionCache::Prune() {
  const std::scoped_lock lock(mutex_);
  if (listed_ == entries_.size()) return;
  std::erase_if(entries_, [this](const auto& entry) { return entry.second.listing != listing_; });
  listed_ = entries_.size();
}

void ServiceDescriptionCache::Clear() {
  const std::scoped_lock lock(mutex_);
  entries_.clear();
  listed_ = 0;
}

std::size_t ServiceDescriptionCache::Size() {
  const std::scoped_lock lock(mutex_);
  return entries_.size();
}

}  // namespace zorv::providers
