/*
 * Supplies the real way of finding and opening energy meters, as two functions in an
 * EnergyMeterAccess. Enumeration gives each device interface an identity and reports whether the
 * list can be relied on to be whole.
 */
#include "providers/windows/hardware/energy_meter_access.h"

#include <windows.h>

#include <cstdint>
#include <utility>

#include "platform/device_interfaces.h"
#include "platform/utf.h"

namespace zorv::providers {
namespace {

constexpr GUID kEnergyMeterClass = {0x45bd8344, 0x7ed6, 0x49cf, {0xa4, 0x40, 0xc2, 0x76, 0xc9, 0x33, 0xb0, 0x53}};
// The most interfaces asked for in one enumeration.
constexpr std::uint32_t kMostMeters = 256;

EmiEnumeration EnumerateEmiDeviceInterfaces(const std::stop_token& stop) {
  const platform::DeviceInterfaceList list = platform::EnumerateDeviceInterfaces(kEnergyMeterClass, kMostMeters, stop);
  EmiEnumeration found{.complete = list.Complete()};
  for (const platform::DeviceInterface& meter : list.interfaces) {
    std::string identity = platform::ToUtf8(meter.instanceId);
    // The path stands in for a missing instance id, so the meter can still be recognised at the
    // next enumeration if its path stays the same.
    if (identity.empty()) identity = platform::ToUtf8(meter.path);
    if (identity.empty()) {
      // An interface without any identity cannot be matched to a known meter. Calling the list
      // incomplete keeps that meter from being taken for gone.
      found.complete = false;
    } else {
      found.interfaces.push_back({std::move(identity), meter.path});
    }
  }
  return found;
}

// Read access is all that is asked for, as meters are only queried.
platform::OpenedDevice OpenMeter(const std::wstring& path) {
  return platform::OpenDevice(path, platform::DeviceAccess::kRead);
}

}  // namespace

EnergyMeterAccess SystemEnergyMeterAccess() { return {EnumerateEmiDeviceInterfaces, OpenMeter}; }

}  // namespace zorv::providers
