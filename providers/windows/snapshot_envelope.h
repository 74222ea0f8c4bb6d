// What a snapshot says about itself and about the running Windows. Sampling thread only.
#pragma once

#include <cstdint>

#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"

namespace zorv::providers {

// The pass's times, the processor count, the uptime, and the facts that hold until Windows restarts.
void FillSnapshotEnvelope(core::SystemSnapshot& snapshot, const core::SampleRequest& request,
                          std::int64_t pass_time_ns);

}  // namespace zorv::providers
