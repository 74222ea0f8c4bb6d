// Any bytes give a topology or none, and a package map holds exactly the active processors.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "providers/windows/system/processor_topology.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv::providers;
  const auto bytes = std::as_bytes(std::span(data, size));
  const ProcessorTopologyReading topology = ParseProcessorTopology(bytes, {2, 1});
  if (topology.packageMap && topology.packageMap->processors.size() != 3) std::abort();
  if (ParseEfficiencyClasses(bytes) == std::nullopt && topology.ok) std::abort();
  return 0;
}
