/*
 * Adds the two wildcard counters while the query is not open, collects once, feeds the instances
 * that have a value to the fold and returns its samples; a failed collect returns nothing, and a
 * counter that could not be added is skipped.
 */
#include "providers/windows/hardware/gpu/gpu_engine_counters.h"

namespace zorv::providers {

GpuCounterSamples GpuEngineCounters::ReadGpuEngineCounters() {
  if (!query_.IsOpen()) {
    engines_ = query_.Add(LR"(\GPU Engine(*)\Utilization Percentage)");
    memory_ = query_.Add(LR"(\GPU Adapter Memory(*)\Dedicated Usage)");
  }
  if (query_.Collect() != 0) return {};

  if (engines_) {
    for (const auto& [name, percent] : query_.ReadInstances(*engines_).items) {
      if (percent) fold_.AddEngineUtilization(name, *percent);
    }
  }
  if (memory_) {
    for (const auto& [name, bytes] : query_.ReadInstances(*memory_).items) {
      if (bytes) fold_.AddDedicatedUsage(name, *bytes);
    }
  }
  return fold_.Finish();
}

}  // namespace zorv::providers
