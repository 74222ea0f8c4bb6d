// NVIDIA's management library, loaded by the first read. Reads must not overlap, and never run on the sampling thread.
#pragma once

#include "providers/windows/hardware/gpu/nvml_enrichment.h"

namespace zorv::providers {

// The library is shut down and unloaded with the last copy of the reader, unless it has faulted.
NvmlReader MakeNvmlReader();

}  // namespace zorv::providers
