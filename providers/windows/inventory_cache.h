// An inventory that is kept from one sampling pass to the next, and the rules of time that go with it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace zorv::providers {

// False for a time that never was, and for one that lies ahead: neither may hold a refresh back.
constexpr bool IsWithin(std::int64_t period_ns, std::optional<std::int64_t> since_ns, std::int64_t now_ns) {
  return since_ns && now_ns >= *since_ns && now_ns - *since_ns < period_ns;
}

constexpr std::uint64_t AgeNs(std::int64_t since_ns, std::int64_t now_ns) {
  return now_ns > since_ns ? static_cast<std::uint64_t>(now_ns - since_ns) : 0;
}

constexpr void CountFailure(std::uint32_t& consecutive_failures) {
  if (consecutive_failures < std::numeric_limits<std::uint32_t>::max()) ++consecutive_failures;
}

struct CollectionStamp {
  std::int64_t timeNs = 0;
  std::uint64_t sequence = 0;
};

// The stamp outlives an expired value: it is what tells an inventory that grew too old from none at all.
template <typename Value>
class InventoryCache {
 public:
  const std::optional<Value>& Get() const { return value_; }
  const std::optional<CollectionStamp>& Stamp() const { return stamp_; }
  std::uint64_t Age(std::int64_t now_ns) const { return stamp_ ? AgeNs(stamp_->timeNs, now_ns) : 0; }

  void Store(Value value, CollectionStamp stamp) {
    value_ = std::move(value);
    stamp_ = stamp;
  }

  // True when this call dropped the value.
  bool ExpireIfOlderThanMaxAge(std::int64_t max_age_ns, std::int64_t now_ns) {
    if (!value_ || std::cmp_less(Age(now_ns), max_age_ns)) return false;
    value_.reset();
    return true;
  }

  void Reset() { *this = {}; }

 private:
  std::optional<Value> value_;
  std::optional<CollectionStamp> stamp_;
};

}  // namespace zorv::providers
