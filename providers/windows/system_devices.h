// The processor and the memory as device rows, beside the disks and adapters. Plain functions.
#pragma once

#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"

namespace zorv::providers {

core::DeviceSnapshot MakeProcessorDevice(const core::SystemSnapshot& snapshot, const core::SampleRequest& request);
core::DeviceSnapshot MakeMemoryDevice(const core::SystemSnapshot& snapshot, const core::SampleRequest& request);

}  // namespace zorv::providers
