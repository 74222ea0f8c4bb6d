// How energy meters are found and opened. Includes no Windows header, so that tests can supply their own.
#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/device_control.h"

namespace zorv::providers {

struct EmiDeviceInterface {
  std::string identity;  // the device's instance id, or failing that its path
  std::wstring path;
};

struct EmiEnumeration {
  std::vector<EmiDeviceInterface> interfaces;
  bool complete = false;  // only then does a meter's absence mean that it is gone
};

struct EnergyMeterAccess {
  std::function<EmiEnumeration(const std::stop_token& stop)> enumerate;
  std::function<platform::OpenedDevice(const std::wstring& path)> open;
};

EnergyMeterAccess SystemEnergyMeterAccess();

}  // namespace zorv::providers
