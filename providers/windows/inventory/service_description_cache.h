// Remembers each service's configuration texts, which cost several calls to read and seldom change. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "core/model/inventory_rows.h"

namespace zorv::providers {

struct ServiceDetails {
  std::string description, group, binaryPath;
};

class ServiceDescriptionCache {
 public:
  // Nothing when the service must be queried: it is new, or it is stale and `refresh_budget` pays for it.
  std::optional<ServiceDetails> Lookup(const std::string& name, std::int64_t now_ns, std::size_t& refresh_budget);
  // Returns the texts to show, which after a failed query are the earlier ones.
  ServiceDetails Store(const std::string& name, std::optional<ServiceDetails> queried, std::int64_t now_ns);
  // Forgets all but these services, which are sorted by name.
  void Prune(std::span<const core::ServiceSnapshot> services);
  void Clear();

 private:
  struct Entry {
    ServiceDetails details;
    std::int64_t queriedAtNs = 0;
    bool ok = false;
  };

  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace zorv::providers
