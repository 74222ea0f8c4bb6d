#include "core/sampling/counter_rates.h"

#include <algorithm>
#include <vector>

#include "core/model/clock.h"

namespace zorv::core {
namespace {

constexpr std::int64_t kLongestIntervalNs = 60 * kNsPerSecond;

// Processor times advance in clock ticks, so a share can overshoot a little. Beyond this it is nonsense.
constexpr double kLargestPlausibleShare = 125;

bool IsUsableInterval(std::int64_t interval_ns) { return interval_ns > 0 && interval_ns <= kLongestIntervalNs; }

}  // namespace

MetricReading RateFromCounters(std::optional<std::uint64_t> previous, std::uint64_t current, std::int64_t interval_ns,
                               const Provenance& provenance) {
  if (!previous || !IsUsableInterval(interval_ns) || current < *previous) return MakePendingReading(provenance);
  const double seconds = static_cast<double>(interval_ns) / kNsPerSecond;
  return MakeMetricReadingFromDouble(static_cast<double>(current - *previous) / seconds, provenance);
}

MetricReading ProcessCpuPercent(std::optional<ProcessorTimes> previous, ProcessorTimes current,
                                std::int64_t interval_ns, std::uint32_t processor_count, const Provenance& provenance) {
  if (!previous || !IsUsableInterval(interval_ns) || processor_count == 0 ||
      current.userTimeNs < previous->userTimeNs || current.kernelTimeNs < previous->kernelTimeNs) {
    return MakePendingReading(provenance);
  }
  const double busy_ns = static_cast<double>(current.kernelTimeNs - previous->kernelTimeNs) +
                         static_cast<double>(current.userTimeNs - previous->userTimeNs);
  const double share = busy_ns * 100 / (static_cast<double>(interval_ns) * processor_count);
  if (share > kLargestPlausibleShare) return MakeMetricReadingWithStatus(ReadingStatus::kFailed, provenance);
  return MakeMetricReadingFromDouble(std::min(share, 100.0), provenance);
}

ProcessRates ComputeProcessRates(ProcessRateState& state, const ProcessKey& key, const ProcessRateBaseline& current,
                                 std::int64_t interval_ns, std::uint32_t processor_count,
                                 const Provenance& provenance) {
  const auto [entry, is_new] = state.try_emplace(key, current);
  if (is_new) return {MakePendingReading(provenance), MakePendingReading(provenance), MakePendingReading(provenance)};

  const ProcessRateBaseline previous = std::exchange(entry->second, current);
  return {ProcessCpuPercent(previous.times, current.times, interval_ns, processor_count, provenance),
          RateFromCounters(previous.readTransferBytes, current.readTransferBytes, interval_ns, provenance),
          RateFromCounters(previous.writeTransferBytes, current.writeTransferBytes, interval_ns, provenance)};
}

void PruneProcessRateState(ProcessRateState& state, std::span<const ProcessKey> live_keys) {
  std::vector<ProcessKey> sorted;
  if (!std::ranges::is_sorted(live_keys)) {
    sorted.assign(live_keys.begin(), live_keys.end());
    std::ranges::sort(sorted);
    live_keys = sorted;
  }
  std::erase_if(state, [&](const auto& entry) { return !std::ranges::binary_search(live_keys, entry.first); });
}

}  // namespace zorv::core
