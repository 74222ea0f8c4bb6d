// Turns cumulative counters into rates and processor shares. A rate without a usable baseline is pending.
// Used on the sampling thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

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

// The counters of each process at the previous pass.
using ProcessRateState = std::unordered_map<ProcessKey, ProcessRateBaseline>;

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
inline void ClearRateState(ProcessRateState& state) { state.clear(); }

}  // namespace zorv::core
