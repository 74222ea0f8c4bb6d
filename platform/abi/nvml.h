// The entry points of NVIDIA's management library that we call.
#pragma once

#include <cstdint>

namespace zorv::platform::nvml {

using Device = const struct OpaqueDevice*;

// The library has more codes than these; the fixed underlying type can hold them too.
enum class Result : std::int32_t { kSuccess = 0, kNotSupported = 3, kNoPermission = 4, kUnknown = 999 };
enum class Clock : std::int32_t { kGraphics = 0, kMemory = 2 };
enum class Sensor : std::int32_t { kDie = 0 };

// Each pointer is null until it is filled in, and getHandleByPciBusId may stay null, so test it
// before a call. `init` must succeed before the device queries are used, and `shutdown` pairs with
// it.
struct Functions {
  Result (*init)() = nullptr;
  Result (*shutdown)() = nullptr;
  const char* (*errorString)(Result) = nullptr;
  Result (*getCount)(std::uint32_t* count) = nullptr;
  Result (*getHandleByIndex)(std::uint32_t index, Device* device) = nullptr;
  Result (*getHandleByPciBusId)(const char* bus_id, Device* device) = nullptr;  // old libraries lack it
  Result (*getName)(Device, char* name, std::uint32_t size) = nullptr;
  Result (*getClockInfo)(Device, Clock, std::uint32_t* megahertz) = nullptr;
  Result (*getMaxClockInfo)(Device, Clock, std::uint32_t* megahertz) = nullptr;
  // In thousandths of a watt: 250 W reads as 250000.
  Result (*getPowerUsage)(Device, std::uint32_t* milliwatts) = nullptr;
  Result (*getEnforcedPowerLimit)(Device, std::uint32_t* milliwatts) = nullptr;
  Result (*getTemperature)(Device, Sensor, std::uint32_t* celsius) = nullptr;
};

}  // namespace zorv::platform::nvml
