// Asks Windows which logical processors there are and how they are arranged. Usable from any thread.
#pragma once

#include <optional>

#include "providers/windows/system/processor_topology.h"

namespace zorv::providers {

// At least 1.
int ReadActiveProcessorCount();
ProcessorGroupCounts ReadProcessorGroupCounts();

ProcessorTopologyReading ReadProcessorTopology(const ProcessorGroupCounts& groups);
std::optional<ProcessorClassMap> ReadEfficiencyClasses();

}  // namespace zorv::providers
