// The present devices of one interface class, such as batteries or disks. Usable from any thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace zorv::platform {

struct DeviceInterface {
  std::wstring path;        // for OpenDevice
  std::wstring instanceId;  // empty when it could not be read
};

enum class InterfaceListEnd { kExhausted, kFailed, kLimitReached, kCancelled };

struct DeviceInterfaceList {
  std::vector<DeviceInterface> interfaces;  // those found, however the enumeration ended
  InterfaceListEnd end = InterfaceListEnd::kFailed;
  bool skippedAny = false;  // an interface would not give its path

  bool Complete() const { return end == InterfaceListEnd::kExhausted && !skippedAny; }
};

DeviceInterfaceList EnumerateDeviceInterfaces(const GUID& interface_class, std::uint32_t limit,
                                              const std::stop_token& stop = {});

}  // namespace zorv::platform
