// The processor share of each process, smoothed by real time so that it calms down alike at every update speed.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "core/model/system_snapshot.h"

namespace zorv::host {

class SmoothedProcessCpu {
 public:
  // Without `smoothing` it follows the raw values, so that switching it on starts from the latest.
  void UpdateSmoothedProcessCpu(const core::SystemSnapshot& snapshot, bool smoothing);
  void Clear() { entries_.clear(); }

  std::optional<double> Find(const core::ProcessKey& key) const;

 private:
  struct Entry {
    double percent = 0;
    std::int64_t timeNs = 0;
    std::uint64_t seenInUpdate = 0;
  };

  std::unordered_map<core::ProcessKey, Entry> entries_;
  std::uint64_t sequence_ = 0;
  std::uint64_t update_count_ = 0;
};

}  // namespace zorv::host
