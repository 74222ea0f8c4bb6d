// How often the machine is sampled.
#pragma once

#include <cstdint>

#include "core/model/clock.h"

namespace zorv::core {

enum class UpdateSpeed { kHigh = 0, kMedium = 1, kNormal = 2, kSlow = 3, kPaused = 4 };

// Nanoseconds between passes; 0 while paused.
constexpr std::int64_t CadenceInterval(UpdateSpeed speed) {
  switch (speed) {
    case UpdateSpeed::kHigh:
      return 250 * kNsPerMillisecond;
    case UpdateSpeed::kMedium:
      return 500 * kNsPerMillisecond;
    case UpdateSpeed::kSlow:
      return 2 * kNsPerSecond;
    case UpdateSpeed::kPaused:
      return 0;
    default:
      return kNsPerSecond;
  }
}

}  // namespace zorv::core
