// Remembers each service's configuration texts, which cost several calls to read and seldom change. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zorv::providers {

struct ServiceDetails {
  std::string description, group, binaryPath;
};

// A listing looks up or stores each service once, and then prunes what it did not see.
//
// The Service Control Manager lists its services in the same order each time, so the entries are kept in the order of
// the last listing, and a listing reads them front to back. The index by name serves only the services that come in
// another order or are new: with thousands of services, its nodes lie all over the heap.
class ServiceDescriptionCache {
 public:
  // From now on, the services that are looked up or stored count as listed.
  void BeginListing();
  // Nothing when the service must be queried: it is new, or it is stale and `refresh_budget` pays for it.
  std::optional<ServiceDetails> Lookup(const std::string& name, std::int64_t now_ns, std::size_t& refresh_budget);
  // Returns the texts to show, which after a failed query are the earlier ones.
  ServiceDetails Store(const std::string& name, std::optional<ServiceDetails> queried, std::int64_t now_ns);
  // Forgets the services that the listing did not see, and puts the others in the order it saw them.
  void Prune();
  void Clear();
  // How many services are remembered: as many as the last listing saw, unless it ran out of room.
  std::size_t Size();

 private:
  struct Entry {
    std::string name;
    ServiceDetails details;
    std::int64_t queriedAtNs = 0;
    bool ok = false;
    std::uint64_t listing = 0;  // the last that saw it
  };

  Entry* Find(const std::string& name);
  void MarkListed(std::uint32_t slot);

  std::mutex mutex_;
  std::vector<Entry> entries_;  // in the order of the last pruned listing, then those stored since
  std::unordered_map<std::string, std::uint32_t> slots_;
  std::uint64_t listing_ = 0;
  std::vector<std::uint32_t> seen_;  // the entries that the current listing saw, in its order
  std::size_t next_ = 0;             // the entry that the current listing most likely sees next
};

}  // namespace zorv::providers
