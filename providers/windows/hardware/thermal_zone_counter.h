// The performance counter of the firmware's thermal zones. Includes no Windows header, so that tests can supply their
// own. One thread at a time.
#pragma once

#include <functional>

#include "platform/pdh_query.h"

namespace zorv::providers {

struct ThermalZoneCounterValues {
  platform::PdhStatus collectStatus = 0;
  platform::PdhInstances kelvin;  // one for each zone
};

using ThermalZoneCounter = std::function<ThermalZoneCounterValues()>;

// Empty when the machine has no such counter.
ThermalZoneCounter OpenThermalZoneCounter();

}  // namespace zorv::providers
