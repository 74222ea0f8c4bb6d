#include "core/sampling/reading_sums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace zorv::core {
namespace {

using enum ReadingStatus;

std::ptrdiff_t Severity(ReadingStatus status) {
  // What is not listed, a failure or an unknown code, lands past the end.
  constexpr std::array kAscending = {kValue, kNotApplicable, kStale, kPending, kUnsupported, kAccessDenied};
  return std::ranges::find(kAscending, status == kZero ? kValue : status) - kAscending.begin();
}

bool AddWithinRange(double& sum, double value) { return std::isfinite(sum += value); }
bool AddWithinRange(std::uint64_t& sum, std::uint64_t value) { return !__builtin_add_overflow(sum, value, &sum); }

// Remembers the first sample that a reading names; readings of two samples do not add up to anything.
bool JoinsSample(std::uint64_t& sample, const Provenance& provenance) {
  if (sample == 0) sample = provenance.sequence;
  return provenance.sequence == 0 || provenance.sequence == sample;
}

template <typename T>
Reading<T> Sum(std::span<const Reading<T>> readings, Provenance provenance) {
  T sum{};
  std::uint64_t sample = 0;
  bool any_value = false, any_stale = false, any_pending = false;
  std::optional<ReadingStatus> failure;

  for (const Reading<T>& reading : readings) {
    if (!reading.IsConsistent()) return MakeMetricReadingWithStatus(kFailed, provenance);
    if (reading.value) {
      if (!JoinsSample(sample, reading.provenance) || !AddWithinRange(sum, *reading.value)) {
        return MakeMetricReadingWithStatus(kFailed, provenance);
      }
      any_value = true;
      any_stale |= reading.status == kStale;
    } else if (reading.status == kPending) {
      any_pending = true;
    } else if (reading.status != kNotApplicable) {
      failure = MoreSevereStatus(failure.value_or(reading.status), reading.status);
    }
  }

  if (failure) return MakeMetricReadingWithStatus(*failure, provenance);
  if (!any_value) return MakeMetricReadingWithStatus(any_pending ? kPending : kNotApplicable, provenance);
  if (!any_stale) return MakeReading(sum, provenance);
  provenance.flag = ProvenanceFlag::kSecondary;
  return {sum, provenance, kStale};
}

}  // namespace

MetricReading SumMetricReadings(std::span<const MetricReading> readings, const Provenance& provenance) {
  return Sum(readings, provenance);
}

UnsignedReading SumUnsignedReadings(std::span<const UnsignedReading> readings, const Provenance& provenance) {
  return Sum(readings, provenance);
}

ReadingStatus MoreSevereStatus(ReadingStatus current, ReadingStatus candidate) {
  return Severity(candidate) > Severity(current) ? candidate : current;
}

}  // namespace zorv::core
