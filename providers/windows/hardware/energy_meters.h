// Power in watts, from the energy that the machine's meters accumulate between two passes. Sampling thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/model/sample_request.h"
#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::providers {

struct EnergyMeterReadResult {
  core::HardwareTelemetryExtras extras;
  std::optional<core::MetricReading> systemPowerW;  // when exactly one channel meters the whole system
};

class WindowsEnergyMeterTelemetryState {
 public:
  WindowsEnergyMeterTelemetryState();
  ~WindowsEnergyMeterTelemetryState();

  // `cpu_package_id` is empty unless the machine has exactly one package.
  EnergyMeterReadResult Collect(const core::SampleRequest& request, std::int64_t now_ns,
                                std::string_view cpu_package_id);
  // Forgets the baselines. The last good readings stay, and show as stale meanwhile.
  void Reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorv::providers
