// Remembers, for each process instance and each account, the facts that never change and are slow to ask for, and
// the refusals too. Bounded in entries and bytes. Includes no Windows header; used on the sampling thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/model/clock.h"
#include "core/model/process_snapshot.h"
#include "providers/windows/system/process_inventory_result.h"

namespace zorv::providers {

template <typename T>
struct CachedFact {
  static constexpr std::int64_t kRetryAfterNs = 30 * core::kNsPerSecond;

  T value{};  // only with the status kValue
  core::ReadingStatus status = core::ReadingStatus::kPending;
  std::int64_t retryAt = 0;

  static CachedFact Known(T value) { return {std::move(value), core::ReadingStatus::kValue}; }
  static CachedFact Missing(core::ReadingStatus status, std::int64_t now) { return {T{}, status, now + kRetryAfterNs}; }

  bool IsKnown() const { return status == core::ReadingStatus::kValue; }
  // A refusal stands for as long as the entry does; any other failure may pass.
  bool IsUsable(std::int64_t now) const {
    return status == core::ReadingStatus::kFailed ? now < retryAt : status != core::ReadingStatus::kPending;
  }
};

struct ProcessCacheEntry {
  CachedFact<std::string> imagePath, userName;
  CachedFact<core::Architecture> architecture;

  bool IsUsable(std::int64_t now) const {
    return imagePath.IsUsable(now) && userName.IsUsable(now) && architecture.IsUsable(now);
  }
  // All three facts failed alike, so opening the process would tell nothing new.
  bool IsOutOfReach(std::int64_t now) const {
    return IsUsable(now) && !imagePath.IsKnown() && userName.status == imagePath.status &&
           architecture.status == imagePath.status;
  }
};

class ProcessIdentityCache {
 public:
  static constexpr std::size_t kMaximumProcesses = 0x20000, kMaximumProcessBytes = 32 << 20;
  static constexpr std::size_t kMaximumSidNames = 4096, kMaximumSidNameBytes = 4 << 20;

  // A blank entry for a process that is not known. Valid until the next store or prune.
  const ProcessCacheEntry& LookupProcessCacheEntry(const core::ProcessKey& key) const;
  void StoreProcessCacheEntry(const core::ProcessKey& key, ProcessCacheEntry entry);
  // Forgets every process that `inventory` does not list.
  void PruneProcessCache(const ProcessInventoryResult& inventory);

  // `sid` is the identifier's raw bytes.
  CachedFact<std::string> LookupSidName(const std::string& sid) const;
  void StoreSidName(const std::string& sid, CachedFact<std::string> name);

 private:
  using ProcessMap = std::map<core::ProcessKey, ProcessCacheEntry>;

  ProcessMap::iterator Forget(ProcessMap::iterator process);
  void TrimProcessCache(const core::ProcessKey& keep);

  ProcessMap processes_;
  std::size_t process_bytes_ = 0;
  std::map<std::string, CachedFact<std::string>> sid_names_;
  std::size_t sid_name_bytes_ = 0;
};

}  // namespace zorv::providers
