// AMD's ADLX library, loaded by the first read and called only behind a fault latch. Never reads on the sampling
// thread; destroyed on whichever thread lets go of it last.
#pragma once

#include <memory>

#include "platform/fault_guard.h"
#include "providers/windows/hardware/gpu/adlx_enrichment.h"

namespace zorv::providers {

// The library is one for the whole process, and so is its latch.
platform::FaultLatch& AdlxFaultLatch();

// Stays off for good when ZORV_DISABLE_AMD_ADLX is 1 now. The latch must outlive the client.
std::shared_ptr<AmdAdlxClient> MakeAmdAdlxClient(platform::FaultLatch& latch = AdlxFaultLatch());

}  // namespace zorv::providers
