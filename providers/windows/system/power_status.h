// Fills a snapshot's power source and battery readings. Used on the sampling thread.
#pragma once

#include <cstdint>

#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"

namespace zorv::providers {

void CollectPowerStatus(core::SystemSnapshot& snapshot, const core::SampleRequest& request, std::int64_t now);

}  // namespace zorv::providers
