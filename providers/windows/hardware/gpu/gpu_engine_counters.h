// The performance counters of the GPU engines and of the adapters' memory. Sampling thread only.
#pragma once

#include <optional>

#include "platform/pdh_query.h"
#include "providers/windows/hardware/gpu/gpu_counter_fold.h"

namespace zorv::providers {

class GpuEngineCounters {
 public:
  // Opens the query if it is not yet open. Empty when nothing could be read; and utilisation is a rate, so the first
  // read has none.
  GpuCounterSamples ReadGpuEngineCounters();

 private:
  platform::PdhQuery query_;
  std::optional<platform::PdhQuery::Counter> engines_, memory_;
  GpuCounterFold fold_;
};

}  // namespace zorv::providers
