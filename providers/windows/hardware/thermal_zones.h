// The firmware's ACPI thermal zones, from their performance counter. Sampling thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/model/provider_status.h"
#include "core/model/sample_request.h"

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
  WindowsAcpiThermalTelemetryState();
  ~WindowsAcpiThermalTelemetryState();

  AcpiThermalReadResult Collect(const core::SampleRequest& request, std::int64_t pass_time_ns);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The "thermal.sensors" entry.
core::CapabilityEntry DescribeThermalSensorsCapability(core::ReadingStatus status, std::string text);

}  // namespace zorv::providers
