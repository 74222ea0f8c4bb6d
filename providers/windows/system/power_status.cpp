/*
 * Fills the power and battery readings of a system snapshot from two independent sources: the
 * system power status and a battery queried through its device interface. Each source yields an
 * optional, which goes to its filling function even when empty, so a machine without a battery
 * takes the same path.
 */
#include "providers/windows/system/power_status.h"

#include <windows.h>

#include <bit>
#include <optional>

#include "platform/device_control.h"
#include "platform/device_interfaces.h"
#include "providers/windows/system/battery.h"

namespace zorv::providers {
namespace {

constexpr GUID kBatteryInterface = {0x72631E54, 0x78A4, 0x11D0, {0xBC, 0xF7, 0x00, 0xAA, 0x00, 0xB7, 0xB3, 0x2A}};
constexpr std::uint32_t kMaximumBatteries = 256;

std::optional<PowerSourceStatus> ReadPowerSourceStatus() {
  SYSTEM_POWER_STATUS status{};
  if (!GetSystemPowerStatus(&status)) return std::nullopt;
  // The compiler checks that both types have the same size but not the order of their fields, so
  // PowerSourceStatus must keep the layout of SYSTEM_POWER_STATUS.
  return std::bit_cast<PowerSourceStatus>(status);
}

// Of the first battery that answers.
std::optional<BatteryIoctlReading> ReadBatteryIoctl() {
  const auto batteries = platform::EnumerateDeviceInterfaces(kBatteryInterface, kMaximumBatteries);
  for (const platform::DeviceInterface& battery : batteries.interfaces) {
    const platform::OpenedDevice device = platform::OpenDevice(battery.path, platform::DeviceAccess::kReadWrite);
    // A battery that can't be opened, or gives no reading, is passed over for the next.
    if (!device.control) continue;
    if (auto reading = QueryBattery(device.control)) return reading;
  }
  return std::nullopt;
}

}  // namespace

void CollectPowerStatus(core::SystemSnapshot& snapshot, const core::SampleRequest& request, std::int64_t now) {
  snapshot.thermalState = core::MakeMetricReadingWithStatus(
      core::ReadingStatus::kUnsupported, core::MakeProvenance("windows.thermal.no-pressure-api", request, now));
  FillPowerSourceReadings(snapshot, ReadPowerSourceStatus(), request, now);
  FillBatteryReadings(snapshot, ReadBatteryIoctl(), request, now);
}

}  // namespace zorv::providers
