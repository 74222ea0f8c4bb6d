// Talks to a battery device, and turns its answers and the system's power status into readings. Includes no Windows
// header.
#pragma once

#include <cstdint>
#include <optional>

#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"
#include "platform/device_control.h"

namespace zorv::providers {

// SYSTEM_POWER_STATUS.
struct PowerSourceStatus {
  std::uint8_t acLineStatus, batteryFlag, batteryLifePercent, batterySaver;
  std::uint32_t batteryLifeSeconds, batteryFullLifeSeconds;
};

struct BatteryIoctlReading {
  std::optional<std::int32_t> rate;  // milliwatts, negative while discharging
  std::optional<std::uint64_t> cycleCount;
  std::optional<std::uint64_t> designedCapacity, fullChargedCapacity;
};

// Nothing for an empty bay.
std::optional<BatteryIoctlReading> QueryBattery(const platform::DeviceControl& battery);

void FillPowerSourceReadings(core::SystemSnapshot& snapshot, const std::optional<PowerSourceStatus>& status,
                             const core::SampleRequest& request, std::int64_t now);
void FillBatteryReadings(core::SystemSnapshot& snapshot, const std::optional<BatteryIoctlReading>& battery,
                         const core::SampleRequest& request, std::int64_t now);

}  // namespace zorv::providers
