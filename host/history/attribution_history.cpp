/*
 * Keeps a time-ordered history of what processes used, for looking up one moment or averaging a
 * range. Record turns a snapshot into an entry whose samples refer by index to a shared table of
 * process identities, so keys and names are stored once. Those identities are counted by
 * reference: Record takes the references and ReleaseEntry gives them back. A lookup of one moment
 * reads the leaders chosen at recording time, while range averages go through the full samples.
 * Age, number of entries and an estimated byte cost limit the history, and the oldest entries go
 * first.
 */
#include "host/history/attribution_history.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "core/model/clock.h"

namespace zorv::host {
namespace {

constexpr std::int64_t kRetentionNs = 600 * core::kNsPerSecond;
constexpr std::size_t kMostEntries = 2401;  // ten minutes at the highest update speed
constexpr std::int64_t kFarthestEntryNs = 5 * core::kNsPerSecond;
constexpr std::uint64_t kBytesPerSample = 32, kBytesPerEntry = 72, kBytesPerIdentity = 88;

// The budget counts with flat sizes, so these must not fall below the real ones.
static_assert(sizeof(AttributionSample) <= kBytesPerSample && sizeof(ProcessAttributionEntry) <= kBytesPerEntry);

// NaN stands for a missing or outdated reading, which keeps the sample a plain float. PercentOf
// turns it back.
float RecordedPercent(const core::MetricReading& reading) {
  const bool counts = core::StatusIsCurrent(reading.status) && reading.value;
  return counts ? static_cast<float>(*reading.value) : std::numeric_limits<float>::quiet_NaN();
}

std::int64_t RecordedBytes(const core::UnsignedReading& reading) {
  if (!core::StatusIsCurrent(reading.status) || !reading.value) return -1;
  // Without the clamp, a value above the signed range would turn negative and be read back as
  // missing. Zero remains a true reading.
  return static_cast<std::int64_t>(std::min<std::uint64_t>(*reading.value, std::numeric_limits<std::int64_t>::max()));
}

std::optional<double> PercentOf(float recorded) {
  return std::isnan(recorded) ? std::nullopt : std::optional<double>(recorded);
}

std::optional<std::uint64_t> BytesOf(std::int64_t recorded) {
  return recorded < 0 ? std::nullopt : std::optional<std::uint64_t>(recorded);
}

// The leaders by processor, and then those by memory that are not among them.
template <typename KeyOf>
std::vector<AttributionSample> TopSamples(const std::vector<AttributionSample>& samples, KeyOf key_of) {
  const auto leaders = [&](auto figure_of) {
    std::vector<AttributionSample> top(std::min(samples.size(), kAttributionTopCount));
    std::partial_sort_copy(samples.begin(), samples.end(), top.begin(), top.end(), [&](const auto& a, const auto& b) {
      // Ties go to the smaller key, so equal figures give the same order each time. An empty
      // optional sorts below any number, which puts missing readings last; a raw NaN would break
      // the ordering that the sort relies on.
      return figure_of(a) != figure_of(b) ? figure_of(a) > figure_of(b) : key_of(a) < key_of(b);
    });
    return top;
  };
  std::vector<AttributionSample> top = leaders([](const auto& sample) { return PercentOf(sample.cpuPercent); });
  top.reserve(2 * top.size());
  for (const AttributionSample& sample : leaders([](const auto& sample) { return sample.memoryBytes; })) {
    // If A and B lead by processor and B and C by memory, the result is A, B, C.
    if (std::ranges::count(top, sample.identity, &AttributionSample::identity) == 0) top.push_back(sample);
  }
  return top;
}

class Mean {
 public:
  void Add(double value, bool counts) {
    // A value that does not count may be NaN, and adding it even once would spoil the sum.
    sum_ += counts ? value : 0;
    count_ += counts;
  }
  std::optional<double> Value() const { return count_ == 0 ? std::nullopt : std::optional(sum_ / count_); }

 private:
  double sum_ = 0;
  std::uint32_t count_ = 0;
};

struct ProcessMeans {
  Mean cpu, memory, gpu;
  // Tells a process without usable readings, which still gets a row, from a table slot that the
  // range does not use.
  bool seen = false;
};

void SortRows(AttributionRows& rows, AttributionSort sort) {
  std::ranges::sort(rows, [sort](const auto& a, const auto& b) { return CompareAttributionRows(a, b, sort); });
}

}  // namespace

void ProcessAttributionHistory::Record(const core::SystemSnapshot& snapshot, std::int64_t time,
                                       ProcessExclusion exclusion) {
  // Entries must stay sorted by time for the binary searches, so an older time is dropped. An
  // equal time replaces the last entry below.
  if (time <= 0 || (!entries_.empty() && time < entries_.back().time)) return;

  // The number rises for a replacement too, so cached range rows that ended at the replaced entry
  // no longer match.
  ProcessAttributionEntry entry{.time = time, .sequence = ++record_count_};
  entry.allSamples.reserve(snapshot.processes.size());
  for (const core::ProcessSnapshot& process : snapshot.processes) {
    if (exclusion.Excludes(process.key.pid)) continue;
    entry.allSamples.push_back({RecordedBytes(process.workingSet), RecordedPercent(process.cpuPercent),
                                RecordedPercent(process.gpuPercent), RetainIdentity(process)});
  }
  entry.topSamples = TopSamples(entry.allSamples,
                                [this](const AttributionSample& sample) { return identities_[sample.identity].key; });
  // For example, 100 samples and 15 leaders cost 115 × 32 + 72 = 3752 bytes.
  entry.cost = (entry.allSamples.size() + entry.topSamples.size()) * kBytesPerSample + kBytesPerEntry;

  // The new entry already holds its references, so releasing the old one does not free identities
  // that both use.
  if (!entries_.empty() && entries_.back().time == time) {
    ReleaseEntry(entries_.back());
    entries_.pop_back();
  }
  total_cost_ += entry.cost;
  entries_.push_back(std::move(entry));
  ApplyLimits();
}

const ProcessAttributionEntry* ProcessAttributionHistory::FindNearestEntry(std::int64_t time) const {
  if (entries_.empty() || time < entries_.front().time - kFarthestEntryNs) return nullptr;
  auto nearest = std::ranges::lower_bound(entries_, time, {}, &ProcessAttributionEntry::time);
  // Of two equally distant entries the earlier wins: for 11 s, an entry at 10 s is preferred to
  // one at 12 s. One that is exactly 5 s away still counts.
  if (nearest == entries_.end() ||
      (nearest != entries_.begin() && time - std::prev(nearest)->time <= nearest->time - time)) {
    --nearest;
  }
  return std::abs(nearest->time - time) <= kFarthestEntryNs ? &*nearest : nullptr;
}

std::optional<std::int64_t> ProcessAttributionHistory::NeighbourEntryTime(std::int64_t time, int direction) const {
  // The time need not match an entry. With entries at 10, 20 and 30 s, the neighbours of 20 are 10
  // and 30, and those of 25 are 20 and 30.
  const auto [at, later] = EntriesBetween(time, time);
  if (direction > 0 && later != entries_.end()) return later->time;
  if (direction < 0 && at != entries_.begin()) return std::prev(at)->time;
  return std::nullopt;
}

AttributionRows ProcessAttributionHistory::EntryRows(const ProcessAttributionEntry& entry, AttributionSort sort,
                                                     std::size_t limit) const {
  AttributionRows rows;
  for (const AttributionSample& sample : entry.topSamples) {
    const AttributionIdentity& identity = identities_[sample.identity];
    rows.push_back({identity.key, identity.name, PercentOf(sample.cpuPercent), BytesOf(sample.memoryBytes),
                    PercentOf(sample.gpuPercent)});
  }
  SortRows(rows, sort);
  // Cut only after sorting, so the limit keeps the first rows of the requested order.
  rows.resize(std::min(rows.size(), limit));
  return rows;
}

AttributionRows ProcessAttributionHistory::RowsAt(std::int64_t time, AttributionSort sort, std::size_t limit) const {
  const ProcessAttributionEntry* entry = FindNearestEntry(time);
  return entry ? EntryRows(*entry, sort, limit) : AttributionRows();
}

auto ProcessAttributionHistory::RangeSequenceBounds(std::int64_t a, std::int64_t b) const -> SequenceBounds {
  const auto [first, end] = EntriesBetween(a, b);
  return first == end ? SequenceBounds() : SequenceBounds(first->sequence, std::prev(end)->sequence);
}

AttributionRows ProcessAttributionHistory::RangeRows(std::int64_t a, std::int64_t b, AttributionSort sort) const {
  // One slot for each identity, so a sample finds its sums by index. Slots that are free or
  // outside the range stay unseen and are skipped below.
  std::vector<ProcessMeans> means(identities_.size());
  for (auto [entry, end] = EntriesBetween(a, b); entry != end; ++entry) {
    for (const AttributionSample& sample : entry->allSamples) {
      ProcessMeans& process = means[sample.identity];
      process.seen = true;
      // The mean covers only entries with a reading: a process at 40% in one entry and absent from
      // three others averages 40%, not 10%.
      process.cpu.Add(sample.cpuPercent, !std::isnan(sample.cpuPercent));
      process.memory.Add(static_cast<double>(sample.memoryBytes), sample.memoryBytes >= 0);
      process.gpu.Add(sample.gpuPercent, !std::isnan(sample.gpuPercent));
    }
  }

  AttributionRows rows;
  for (std::size_t index = 0; index < means.size(); ++index) {
    const ProcessMeans& process = means[index];
    if (!process.seen) continue;
    ProcessAttributionRow& row = rows.emplace_back();
    row.key = identities_[index].key;
    row.name = identities_[index].name;
    row.cpuPercent = process.cpu.Value();
    if (const auto bytes = process.memory.Value()) row.memoryBytes = static_cast<std::uint64_t>(*bytes);
    row.gpuPercent = process.gpu.Value();
  }
  SortRows(rows, sort);
  return rows;
}

std::shared_ptr<const AttributionRows> ProcessAttributionHistory::CachedRangeRows(std::int64_t a, std::int64_t b,
                                                                                  AttributionSort sort) const {
  // The key holds the entries found, not the times asked for, so slightly different ranges over
  // the same entries share their rows. A changed name alters the rows without altering the
  // entries, hence the change count.
  const RangeKey key{RangeSequenceBounds(a, b), sort, identity_changes_};
  if (!cached_rows_ || key != cached_key_) {
    cached_rows_ = std::make_shared<const AttributionRows>(RangeRows(a, b, sort));
    cached_key_ = key;
  }
  return cached_rows_;
}

std::uint32_t ProcessAttributionHistory::RetainIdentity(const core::ProcessSnapshot& process) {
  const auto [found, is_new] = identity_of_.try_emplace(process.key);
  if (is_new) found->second = TakeFreeIdentity();

  AttributionIdentity& identity = identities_[found->second];
  // Older samples share the identity, so a new name shows in their rows as well.
  if (is_new || identity.name != process.name) {
    if (!is_new) ++identity_changes_;
    identity.key = process.key;
    identity.name = process.name;
    // The old cost comes off before the new one is added, so a changed name is not charged twice.
    total_cost_ -= identity.cost;
    identity.cost = static_cast<std::uint32_t>(identity.name.capacity() + kBytesPerIdentity);
    total_cost_ += identity.cost;
  }
  ++identity.references;
  return found->second;
}

std::uint32_t ProcessAttributionHistory::TakeFreeIdentity() {
  if (free_identities_.empty()) {
    identities_.emplace_back();
    return static_cast<std::uint32_t>(identities_.size() - 1);
  }
  // Reusing a slot is sound because its index returns to the list only when no sample refers to
  // it.
  const std::uint32_t index = free_identities_.back();
  free_identities_.pop_back();
  return index;
}

void ProcessAttributionHistory::ReleaseEntry(const ProcessAttributionEntry& entry) {
  total_cost_ -= entry.cost;
  // The leaders are copies of these samples and hold no references of their own, so they are not
  // walked.
  for (const AttributionSample& sample : entry.allSamples) {
    AttributionIdentity& identity = identities_[sample.identity];
    if (--identity.references != 0) continue;
    // The slot is emptied first, but its key is still needed to remove the lookup entry.
    const AttributionIdentity gone = std::exchange(identity, {});
    total_cost_ -= gone.cost;
    identity_of_.erase(gone.key);
    free_identities_.push_back(sample.identity);
  }
}

void ProcessAttributionHistory::ApplyLimits() {
  // Needs at least one entry, which Record has just added. With the newest at 700 s, entries
  // before 100 s go and one at exactly 100 s stays.
  const std::int64_t oldest_kept = entries_.back().time - kRetentionNs;
  // The byte budget can remove even the newest entry, so emptiness is tested first.
  while (!entries_.empty() && (entries_.front().time < oldest_kept || entries_.size() > kMostEntries ||
                               total_cost_ > kAttributionByteBudget)) {
    ReleaseEntry(entries_.front());
    entries_.pop_front();
  }
}

auto ProcessAttributionHistory::EntriesBetween(std::int64_t a, std::int64_t b) const
    -> std::pair<Entries::const_iterator, Entries::const_iterator> {
  // The two times may come in either order, and entries at exactly either time are included.
  return {std::ranges::lower_bound(entries_, std::min(a, b), {}, &ProcessAttributionEntry::time),
          std::ranges::upper_bound(entries_, std::max(a, b), {}, &ProcessAttributionEntry::time)};
}

}  // namespace zorv::host
