// What every reader of a telemetry frame may rely on. Usable on any thread.
#pragma once

#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::core {

// The lists are sorted and unique, the devices form one tree under "system", every metric has its device and every
// sample its descriptor, and readings and statistics make sense.
bool IsFrameValid(const HardwareTelemetryFrame& frame);

}  // namespace zorv::core
