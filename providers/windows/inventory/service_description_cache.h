// Remembers each service's configuration texts, which cost several calls to read and seldom change. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace zorv::providers {

struct ServiceDetails {
  std::string description, group, binaryPath;
};

// A listing looks up or stores each service once, and then prunes what it did not see.
class ServiceDescriptionCache {
 public:
  // From now on, the services that are looked up or stored count as listed.
  void BeginListing();
  // Nothing when the service must be queried: it is new, or it is stale and `refresh_budget` pays for it.
  std::optional<ServiceDetails> Lookup(const std::string& name, std::int64_t now_ns, std::size_t& refresh_budget);
  // Returns the texts to show, which after a failed query are the earlier ones.
  ServiceDetails Store(const std::string& name, std::optional<ServiceDetails> queried, std::int64_t now_ns);
  // Forgets the services that the listing did not see. Each entry knows whether it was seen, so that no list of
  // thousands of names need be searched for it.
  void Prune();
  void Clear();
  // How many services are remembered: as many as the last listing saw, unless it ran out of room.
  std::size_t Size();

 private:
  struct Entry {
    ServiceDetails details;
    std::int64_t queriedAtNs = 0;
    bool ok = false;
    std::uint64_t listing = 0;  // the last that saw it
  };

  void MarkListed(Entry& entry);

  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t listing_ = 0;
  std::size_t listed_ = 0;  // entries seen by the current listing
};

}  // namespace zorv::providers
