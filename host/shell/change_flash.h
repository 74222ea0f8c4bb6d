// How the flash on a figure that has just changed dies away. Usable from any thread.
#pragma once

#include <algorithm>

namespace zorv::host {

inline constexpr double kChangeFlashSeconds = 1.3;

constexpr double ExitedRowFade(double intensity, double age_seconds) {
  return std::clamp(intensity, 0.0, 1.0) * std::clamp(1 - age_seconds / kChangeFlashSeconds, 0.0, 1.0);
}

}  // namespace zorv::host
