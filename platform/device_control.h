// An open device as the one thing that is done with it: sending control codes. Includes no Windows header, so that
// code which talks to a device can be tested against a function. One thread at a time for each device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/model/byte_reader.h"

namespace zorv::platform {

struct DeviceReply {
  std::uint32_t error = 0;
  std::size_t size = 0;  // bytes of the output that were filled

  bool Succeeded() const { return error == 0; }
};

// The device closes when the last copy of the function is destroyed.
using DeviceControl = std::function<DeviceReply(std::uint32_t code, core::ByteSpan input, std::span<std::byte> output)>;

struct OpenedDevice {
  DeviceControl control;  // empty after a failure
  std::uint32_t error = 0;
};

// Query access asks for no rights at all, so it needs no elevation and locks nobody out.
enum class DeviceAccess { kQuery, kRead, kReadWrite };

OpenedDevice OpenDevice(const std::wstring& path, DeviceAccess access = DeviceAccess::kQuery);

}  // namespace zorv::platform
