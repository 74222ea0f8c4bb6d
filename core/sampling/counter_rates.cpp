#include "core/sampling/counter_rates.h"

#include <algorithm>
#include <iterator>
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

std::optional<ProcessRateBaseline> ProcessRateState::Exchange(const ProcessKey& key,
                                                              const ProcessRateBaseline& current) {
  // A key that is not after the walk's place starts it again from the front.
  if (next_ > 0 && key <= known_[next_ - 1].first) next_ = 0;
  auto known = known_.begin() + static_cast<std::ptrdiff_t>(next_);
  if (known != known_.end() && known->first < key) known = std::lower_bound(known, known_.end(), key, KeyLess);
  next_ = static_cast<std::size_t>(known - known_.begin());
  if (known != known_.end() && known->first == key) {
    ++next_;
    return std::exchange(known->second, current);
  }
  // In key order, each new process goes to the end.
  const auto added = std::lower_bound(added_.begin(), added_.end(), key, KeyLess);
  if (added != added_.end() && added->first == key) return std::exchange(added->second, current);
  added_.emplace(added, key, current);
  return std::nullopt;
}

void ProcessRateState::Retain(std::span<const ProcessKey> sorted_keys) {
  merged_.clear();
  std::ranges::merge(known_, added_, std::back_inserter(merged_), {}, &Entry::first, &Entry::first);
  known_.clear();
  auto live = sorted_keys.begin();
  for (const Entry& entry : merged_) {
    while (live != sorted_keys.end() && *live < entry.first) ++live;
    if (live != sorted_keys.end() && *live == entry.first) known_.push_back(entry);
  }
  added_.clear();
  next_ = 0;
}

void ProcessRateState::Clear() {
  known_.clear();
  added_.clear();
  next_ = 0;
}

ProcessRates ComputeProcessRates(ProcessRateState& state, const ProcessKey& key, const ProcessRateBaseline& current,
                                 std::int64_t interval_ns, std::uint32_t processor_count,
                                 const Provenance& provenance) {
  const std::optional<ProcessRateBaseline> previous = state.Exchange(key, current);
  if (!previous) {
    return {MakePendingReading(provenance), MakePendingReading(provenance), MakePendingReading(provenance)};
  }

  return {ProcessCpuPercent(previous->times, current.times, interval_ns, processor_count, provenance),
          RateFromCounters(previous->readTransferBytes, current.readTransferBytes, interval_ns, provenance),
          RateFromCounters(previous->writeTransferBytes, current.writeTransferBytes, interval_ns, provenance)};
}

void PruneProcessRateState(ProcessRateState& state, std::span<const ProcessKey> live_keys) {
  std::vector<ProcessKey> sorted;
  if (!std::ranges::is_sorted(live_keys)) {
    sorted.assign(live_keys.begin(), live_keys.end());
    std::ranges::sort(sorted);
    live_keys = sorted;
  }
  state.Retain(live_keys);
}

}  // namespace zorv::core
