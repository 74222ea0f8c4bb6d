// The active power plan, and what it allows the processor. Usable from any thread.
#pragma once

#include <string>

#include "core/model/cpu_details.h"

namespace zorv::providers {

// Returns the plan's name, and fills the topology's three policy readings.
std::string ReadPowerPlan(core::CpuTopology& topology, const core::Provenance& provenance);

}  // namespace zorv::providers
