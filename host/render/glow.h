// How brightly graphs and LEDs glow. Usable on any thread.
#pragma once

#include <algorithm>

#include "host/render/theme.h"

namespace zorv::host {

constexpr double GlowStrength(int bloom_level, bool light_theme) {
  return (std::clamp(bloom_level, 1, 11) - 1) / 10.0 * (light_theme ? 5.0 / 7 : 1);
}

constexpr double SaturationGlowCurve(double saturation) {
  const double s = saturation > 0 ? std::min(saturation, 2.0) : 0;
  return s <= 1 ? s : 1 + (s - 1) * 0.2;
}

// How light falls off: 1 at its source, and smoothly 0 at `reach`.
constexpr float GlowFalloff(float distance, float reach) {
  const float left = std::clamp(1 - distance / reach, 0.0f, 1.0f);
  return left * left * (0.4f + 0.6f * left);
}

// From 0, for no glow, to 1.2.
constexpr float GlowWeight(const Theme& theme) {
  return static_cast<float>(GlowStrength(theme.bloomLevel, !theme.dark) * SaturationGlowCurve(theme.saturation));
}

}  // namespace zorv::host
