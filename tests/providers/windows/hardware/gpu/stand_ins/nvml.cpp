// One GPU on bus 01:00.0, behind an index that gives no handle.
#include <cstdio>
#include <cstring>

#include "tests/providers/windows/hardware/gpu/stand_ins/stand_in.h"

namespace {

constexpr int kInvalidArgument = 2, kNotSupported = 3, kNoPermission = 4, kNotFound = 6, kGpuLost = 15;
// Only its address matters: it serves as the device handle.
int gpu;

// Writes the value even when it returns an error, so a reader must go by the code. Without an
// error_if_asked, the read still succeeds under kValuesFail.
int Give(void* device, unsigned value, unsigned* out, int error_if_asked = 0) {
  if (device != &gpu) return kInvalidArgument;
  *out = value;
  return controls.trouble == kValuesFail ? error_if_asked : 0;
}

}  // namespace

EXPORT int nvmlInit_v2() {
  ++controls.starts;
  return controls.trouble == kInitFails ? 9 : 0;
}
EXPORT int nvmlShutdown() {
  ++controls.shutdowns;
  return 0;
}
EXPORT const char* nvmlErrorString(int) { return ""; }
EXPORT int nvmlDeviceGetCount_v2(unsigned* count) {
  return Give(&gpu, controls.trouble == kEndlessList ? 65 : 2, count);
}
// Index 0 is refused although a handle is written; the count of 2 therefore yields one usable
// device.
EXPORT int nvmlDeviceGetHandleByIndex_v2(unsigned index, void** device) {
  *device = &gpu;
  return index == 1 ? 0 : kNoPermission;
}
EXPORT int nvmlDeviceGetHandleByPciBusId_v2(const char* bus_id, void** device) {
  *device = &gpu;
  return std::strcmp(bus_id, "01:00.0") == 0 ? 0 : kNotFound;
}
EXPORT int nvmlDeviceGetName(void*, char* name, unsigned size) { return std::snprintf(name, size, "Green GPU") < 0; }
EXPORT int nvmlDeviceGetClockInfo(void* device, int clock, unsigned* mhz) {
  // The middle clock is 1 MHz, so a caller that picks the wrong clock number stands out.
  return Give(device, std::array{1500U, 1U, 7000U}.at(clock), mhz, kNotSupported);
}
EXPORT int nvmlDeviceGetMaxClockInfo(void* device, int clock, unsigned* mhz) {
  return Give(device, std::array{2100U, 1U, 9500U}.at(clock), mhz, kNoPermission);
}
EXPORT int nvmlDeviceGetPowerUsage(void* device, unsigned* milliwatts) {
  // Of the device calls only this one can crash or hang, so the library has already started and
  // handed out a device by then.
  CrashOrHangIfAsked();
  // In milliwatts: 85.5 W normally, otherwise 600 W, six times the enforced limit of 100 W.
  return Give(device, controls.trouble == kNone ? 85'500 : 600'000, milliwatts);
}
EXPORT int nvmlDeviceGetEnforcedPowerLimit(void* device, unsigned* milliwatts) {
  return Give(device, 100'000, milliwatts, kGpuLost);
}
EXPORT int nvmlDeviceGetTemperature(void* device, int sensor, unsigned* celsius) {
  return sensor == 0 ? Give(device, 61, celsius) : kInvalidArgument;
}
