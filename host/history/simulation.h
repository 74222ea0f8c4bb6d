// What the self-test's switches make of a snapshot, so that the views of a failing or larger machine can be seen on
// any. Usable on any thread.
#pragma once

#include <vector>

#include "core/model/system_snapshot.h"

namespace zorv::host {

enum class ProviderHealthSimulation { kOff = 0, kHealthy = 1, kDegraded = 2, kUnavailable = 3, kMixed = 4 };

// A changed copy; the snapshot itself when the simulation is off.
core::SharedSnapshot SimulateProviderHealth(core::SharedSnapshot snapshot, ProviderHealthSimulation mode);

// Appends `gpu_count` - 1 clones of the first GPU, each less busy than the one before.
void SimulateGpus(std::vector<core::DeviceSnapshot>& rows, int gpu_count);

}  // namespace zorv::host
