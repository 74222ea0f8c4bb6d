#include "providers/windows/hardware/thermal_zone_counter.h"

#include <memory>

namespace zorv::providers {

ThermalZoneCounter OpenThermalZoneCounter() {
  const auto query = std::make_shared<platform::PdhQuery>();
  const auto counter = query->Add(LR"(\Thermal Zone Information(*)\Temperature)");
  if (!counter) return {};
  return [query, counter = *counter] {
    ThermalZoneCounterValues values{.collectStatus = query->Collect()};
    if (values.collectStatus == 0) values.kelvin = query->ReadInstances(counter);
    return values;
  };
}

}  // namespace zorv::providers
