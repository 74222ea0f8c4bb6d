// A frame takes some 200,000 sines, and a pixel needs only five of their digits. Free of branches and calls, so that
// the compiler can work on four at a time.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorv::host::screensaver {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kTurn = 2 * kPi;

inline float FastSine(float radians) {
  constexpr float kRounder = 12'582'912;  // 1.5 × 2²³: a float of this size has no room for a fraction
  const float turns = radians * (1 / kTurn);
  const float fraction = turns - ((turns + kRounder) - kRounder);
  const float distance = std::abs(fraction);
  const float x = kTurn * std::copysign(std::min(distance, 0.5f - distance), fraction);
  const float xx = x * x;
  return x * (1 + xx * (-1.f / 6 + xx * (1.f / 120 + xx * (-1.f / 5040 + xx * (1.f / 362'880)))));
}

inline float FastCosine(float radians) { return FastSine(radians + kPi / 2); }

}  // namespace zorv::host::screensaver
