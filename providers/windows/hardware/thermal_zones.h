// The firmware's ACPI thermal zones, from their performance counter. Sampling thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/model/provider_status.h"
#include "core/model/sample_request.h"
#include "providers/windows/hardware/thermal_zone_counter.h"

namespace zorv::providers {

struct AcpiThermalZoneReading {
  std::string zoneId;
  std::string name;
  core::MetricReading temperature;  // Celsius
};

struct AcpiThermalReadResult {
  std::vector<AcpiThermalZoneReading> zones;
  core::ReadingStatus status = core::ReadingStatus::kPending;
  std::string message;
};

class WindowsAcpiThermalTelemetryState {
 public:
  WindowsAcpiThermalTelemetryState() : counter_(OpenThermalZoneCounter()) {}
  explicit WindowsAcpiThermalTelemetryState(ThermalZoneCounter counter) : counter_(std::move(counter)) {}

  // A zone that has no usable value just now keeps its last one, marked stale.
  AcpiThermalReadResult Collect(const core::SampleRequest& request, std::int64_t pass_time_ns);

 private:
  AcpiThermalReadResult ReadZones(const std::vector<platform::PdhInstance>& instances,
                                  const core::Provenance& provenance);
  AcpiThermalReadResult FallBackToLastKnownZones(core::ReadingStatus status, const std::string& message) const;

  ThermalZoneCounter counter_;
  std::vector<AcpiThermalZoneReading> last_known_;  // all marked stale
};

// The "thermal.sensors" entry.
core::CapabilityEntry DescribeThermalSensorsCapability(core::ReadingStatus status, std::string text);

}  // namespace zorv::providers
