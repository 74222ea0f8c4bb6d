/*
 * Keeps one smoothed figure per process, moved towards each newer reading by an amount that
 * depends on the time between the two readings. An update adds, moves and finally drops entries,
 * so that Find knows just the processes of the latest snapshot taken in.
 */
#include "host/history/smoothed_process_cpu.h"

#include <cmath>

#include "core/model/clock.h"

namespace zorv::host {
namespace {

constexpr double kShareLeftAfterOneSecond = 0.72;

}  // namespace

void SmoothedProcessCpu::UpdateSmoothedProcessCpu(const core::SystemSnapshot& snapshot, bool smoothing) {
  if (snapshot.sequence != 0) {
    // A snapshot seen before, or an older one, changes nothing; those without a sequence number
    // are taken in each time.
    if (snapshot.sequence <= sequence_) return;
    sequence_ = snapshot.sequence;
  }
  ++update_count_;

  // Nearly all processes were last read at the same time, so one power serves them all.
  auto share_left = [known_age = std::int64_t{0}, share = 1.0](std::int64_t age_ns) mutable {
    if (age_ns != known_age)
      share = std::pow(kShareLeftAfterOneSecond, static_cast<double>(age_ns) / core::kNsPerSecond);
    known_age = age_ns;
    return share;
  };

  for (const core::ProcessSnapshot& process : snapshot.processes) {
    const auto raw = core::CurrentReadingNumber(process.cpuPercent, snapshot.sequence, snapshot.steadyTimeNs);
    const std::int64_t read_at = process.cpuPercent.provenance.timeNs;
    const std::int64_t time = read_at != 0 ? read_at : snapshot.steadyTimeNs;
    const bool usable = raw && time != 0;

    const auto found = usable ? entries_.try_emplace(process.key, Entry{*raw, time}).first : entries_.find(process.key);
    if (found == entries_.end()) continue;
    Entry& entry = found->second;
    // Marked before the checks below, so that a process whose reading is missing or not newer
    // keeps its last figure.
    entry.seenInUpdate = update_count_;
    if (!usable || time <= entry.timeNs) continue;
    // From 50 to a raw 10 after one second: 10 + 0.72 * 40 = 38.8.
    entry.percent = smoothing ? std::lerp(*raw, entry.percent, share_left(time - entry.timeNs)) : *raw;
    entry.timeNs = time;
  }
  std::erase_if(entries_, [this](const auto& entry) { return entry.second.seenInUpdate != update_count_; });
}

std::optional<double> SmoothedProcessCpu::Find(const core::ProcessKey& key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? std::nullopt : std::optional(found->second.percent);
}

}  // namespace zorv::host
