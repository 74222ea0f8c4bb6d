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

std::optional<ServiceDetails> ServiceDescriptionCache::Lookup(const std::string& name, std::int64_t now_ns,
                                                              std::size_t& refresh_budget) {
  const std::scoped_lock lock(mutex_);
  const auto found = entries_.find(name);
  if (found == entries_.end()) return std::nullopt;
  const Entry& entry = found->second;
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
  entry.queriedAtNs = now_ns;
  entry.ok = queried.has_value();
  if (queried) entry.details = std::move(*queried);
  return entry.details;
}

void ServiceDescriptionCache::Prune(std::span<const core::ServiceSnapshot> services) {
  const std::scoped_lock lock(mutex_);
  std::erase_if(entries_, [services](const auto& entry) {
    return !std::ranges::binary_search(services, entry.first, {}, &core::ServiceSnapshot::name);
  });
}

void ServiceDescriptionCache::Clear() {
  const std::scoped_lock lock(mutex_);
  entries_.clear();
}

}  // namespace zorv::providers
