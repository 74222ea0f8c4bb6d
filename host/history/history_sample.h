// One moment of one graph series, and the ring in which processor samples keep their logical processors.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>

#include "core/model/cpu_details.h"

namespace zorv::host {

// An absent value is never drawn.
struct HistorySample {
  std::int64_t time = 0;     // graph time: steady nanoseconds, plus what holding F5 has added
  bool breakBefore = false;  // sampling stalled, so no line leads to this sample
  // Percent; watts for power, and degrees Celsius for thermals.
  std::optional<double> value;
  std::optional<double> kernelPercent, hotspotCelsius;       // the processor only
  std::optional<double> readOrReceiveRate, writeOrSendRate;  // bytes per second
  std::optional<double> dedicatedMemory, sharedMemory;       // bytes in use
  std::uint64_t coreStart = 0, coreCount = 0;                // its span of the ring
};

using HistorySeries = std::deque<HistorySample>;  // oldest first

struct CoreSample {
  std::uint16_t group = 0;
  std::uint16_t number = 0;
  std::optional<std::uint32_t> numaNode;
  core::ProcessorClass processorClass = core::ProcessorClass::kUndistinguished;
  std::optional<double> busyPercent, kernelPercent;
};

struct SeriesRatePeaks {
  double largerRatePeak = 0;  // of the busier direction
  double sumRatePeak = 0;     // of both together
};

void UpdateRatePeaks(SeriesRatePeaks& peaks, const HistorySample& sample);
bool SampleReachesRatePeaks(const SeriesRatePeaks& peaks, const HistorySample& sample);

// Entries keep their index for as long as they live. Spans come back in any order; the ring shrinks from its front.
class CoreSampleRing {
 public:
  // The sample must be the last one that anything was appended to.
  void Append(HistorySample& sample, const CoreSample& entry);
  void ReleaseCoreSamples(const HistorySample& sample);

  // Null beyond the sample's span, and once that has left the ring.
  const CoreSample* At(const HistorySample& sample, std::uint64_t position) const {
    if (position >= sample.coreCount || sample.coreStart < base_) return nullptr;
    const std::uint64_t offset = sample.coreStart - base_ + position;
    return offset < entries_.size() ? &entries_[offset] : nullptr;
  }
  std::size_t Size() const { return entries_.size(); }

 private:
  std::deque<CoreSample> entries_;
  std::uint64_t base_ = 0;                                 // the index of the front entry
  std::map<std::uint64_t, std::uint64_t> released_spans_;  // start and count, of those not yet at the front
};

}  // namespace zorv::host
