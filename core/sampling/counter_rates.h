// Turns cumulative counters into rates and processor shares. A rate without a usable baseline is pending.
// Used on the sampling thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/model/process_key.h"
#include "core/model/reading.h"

namespace zorv::core {

struct ProcessorTimes {
  std::uint64_t userTimeNs = 0;
  std::uint64_t kernelTimeNs = 0;
};

struct ProcessRateBaseline {
  ProcessorTimes times;
  std::uint64_t readTransferBytes = 0;
  std::uint64_t writeTransferBytes = 0;
};

struct ProcessRates {
  MetricReading cpuPercent, diskReadRate, diskWriteRate;
};

// The counters of each process at the previous pass, in key order. A pass asks for its processes in key order, so its
// lookups walk the list once instead of chasing thousands of scattered nodes.
class ProcessRateState {
 public:
  // The baseline of `key`, which `current` replaces; none, and `current` is kept, for a process not seen before.
  std::optional<ProcessRateBaseline> Exchange(const ProcessKey& key, const ProcessRateBaseline& current);
  // Keeps the baselines of the given processes only; the keys are sorted.
  void Retain(std::span<const ProcessKey> sorted_keys);
  void Clear();

 private:
  using Entry = std::pair<ProcessKey, ProcessRateBaseline>;
  static bool KeyLess(const Entry& entry, const ProcessKey& key) { return entry.first < key; }

  std::vector<Entry> known_;   // sorted
  std::size_t next_ = 0;       // where the walk through `known_` stands
  std::vector<Entry> added_;   // since the last Retain; sorted
  std::vector<Entry> merged_;  // kept between passes for the next merge
};

// Units per second. Pending when the counter went backwards, or the interval is not within 1 ns to 60 s.
MetricReading RateFromCounters(std::optional<std::uint64_t> previous, std::uint64_t current, std::int64_t interval_ns,
                               const Provenance& provenance);

// Percent of the whole machine.
MetricReading ProcessCpuPercent(std::optional<ProcessorTimes> previous, ProcessorTimes current,
                                std::int64_t interval_ns, std::uint32_t processor_count, const Provenance& provenance);

// Rates against the process's baseline, which `current` then replaces.
ProcessRates ComputeProcessRates(ProcessRateState& state, const ProcessKey& key, const ProcessRateBaseline& current,
                                 std::int64_t interval_ns, std::uint32_t processor_count, const Provenance& provenance);

// Forgets every process but the given ones, which may come in any order.
void PruneProcessRateState(ProcessRateState& state, std::span<const ProcessKey> live_keys);
inline void ClearRateState(ProcessRateState& state) { state.Clear(); }

}  // namespace zorv::core
