/*
 * Keeps the peak rates of a series and the ring in which processor samples store their logical
 * processors. A sample holds a start index and a count, which stay valid while entries leave the
 * front, because lookups subtract the index of the front entry.
 */
#include "host/history/history_sample.h"

#include <algorithm>
#include <cstddef>

namespace zorv::host {
namespace {

SeriesRatePeaks RatesOf(const HistorySample& sample) {
  const double in = sample.readOrReceiveRate.value_or(0);
  const double out = sample.writeOrSendRate.value_or(0);
  return {std::max(in, out), in + out};
}

}  // namespace

void UpdateRatePeaks(SeriesRatePeaks& peaks, const HistorySample& sample) {
  const SeriesRatePeaks rates = RatesOf(sample);
  peaks.largerRatePeak = std::max(peaks.largerRatePeak, rates.largerRatePeak);
  peaks.sumRatePeak = std::max(peaks.sumRatePeak, rates.sumRatePeak);
}

bool SampleReachesRatePeaks(const SeriesRatePeaks& peaks, const HistorySample& sample) {
  // A peak of zero counts as not reached, or an idle series would match on every sample.
  const auto reaches = [](double rate, double peak) { return peak > 0 && rate >= peak; };
  const SeriesRatePeaks rates = RatesOf(sample);
  return reaches(rates.largerRatePeak, peaks.largerRatePeak) || reaches(rates.sumRatePeak, peaks.sumRatePeak);
}

void CoreSampleRing::Append(HistorySample& sample, const CoreSample& entry) {
  if (sample.coreCount++ == 0) sample.coreStart = base_ + entries_.size();
  entries_.push_back(entry);
}

// A span freed out of turn waits until those before it have gone. With spans of 8 at 0 and 8,
// releasing the second just records it; releasing the first moves the base to 8, where the loop
// finds the second and frees it too.
void CoreSampleRing::ReleaseCoreSamples(const HistorySample& sample) {
  if (sample.coreCount == 0 || !At(sample, sample.coreCount - 1)) return;
  released_spans_.emplace(sample.coreStart, sample.coreCount);
  while (const auto span = released_spans_.extract(base_)) {
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(span.mapped()));
    base_ += span.mapped();
  }
  if (entries_.empty()) *this = {};
}

}  // namespace zorv::host
