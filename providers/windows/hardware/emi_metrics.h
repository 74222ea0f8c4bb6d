// Decides under which device and name each energy channel's power is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/telemetry/hardware_telemetry_frame.h"
#include "providers/windows/hardware/emi_metadata.h"
#include "providers/windows/hardware/energy_meter_access.h"

namespace zorv::providers {

struct EmiDevice {
  std::string id;
  EmiDeviceInterface location;
  EmiMetadata metadata;
};

struct EmiChannelReading {
  const EmiDevice* meter = nullptr;
  const EmiChannel* channel = nullptr;
  core::MetricReading watts;
};

struct EnergyMeterReadResult {
  core::HardwareTelemetryExtras extras;
  std::optional<core::MetricReading> systemPowerW;  // when exactly one channel meters the whole system
};

// The readings of one meter are adjacent. `cpu_package_id` is empty unless the machine has exactly one package.
EnergyMeterReadResult PublishEmiPowerMetrics(std::span<const EmiChannelReading> readings,
                                             std::string_view cpu_package_id, std::int64_t interval_ns);

}  // namespace zorv::providers
