/*
 * Turns successive counter samples into smoothed rates and a lamp that stays lit for a set time
 * after activity: ApplySample lights it or extends its time, and Expire puts it out.
 */
#include "host/diskspace/lights/disk_light.h"

#include <cmath>
#include <utility>

namespace zorv::host {
namespace {

double SmoothedRate(double rate, std::uint64_t bytes, std::uint64_t milliseconds) {
  constexpr double kWeightOfNewest = 0.15;
  // From a rate of 0, 50,000 bytes in 50 ms (1,000,000 a second) give 150,000.
  return std::lerp(rate, static_cast<double>(bytes) * 1000 / static_cast<double>(milliseconds), kWeightOfNewest);
}

}  // namespace

bool DiskLight::ApplySample(const DiskActivitySample& sample, std::uint64_t now_ms, int duration_ms) {
  const std::optional<DiskActivitySample> last = std::exchange(previous, sample);
  if (!last) return false;

  const DiskByteCounters &now = sample.counters, &before = last->counters;
  // An equal tick would mean a division by zero, and counters that went back would wrap around in
  // the subtraction. The rates then keep their values.
  if (sample.tick != last->tick && now.bytesRead >= before.bytesRead && now.bytesWritten >= before.bytesWritten) {
    readRate = SmoothedRate(readRate, now.bytesRead - before.bytesRead, sample.tick - last->tick);
    writeRate = SmoothedRate(writeRate, now.bytesWritten - before.bytesWritten, sample.tick - last->tick);
  }
  if (now == before) return Expire(now_ms);
  // True only if the lamp was dark; while it is lit, activity just moves the deadline.
  return !std::exchange(litUntil, now_ms + duration_ms);
}

bool DiskLight::Expire(std::uint64_t now_ms) {
  if (!litUntil || now_ms < *litUntil) return false;
  litUntil.reset();
  return true;
}

}  // namespace zorv::host
