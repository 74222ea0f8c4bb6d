// The four loads that the picture follows.
#pragma once

#include <array>
#include <cstddef>

#include "core/model/system_snapshot.h"

namespace zorv::host::screensaver {

enum Channel : std::size_t { kProcessor, kMemory, kGpu, kStorage, kChannelCount };

// Percentages, by channel.
using ScreenSaverMetrics = std::array<double, kChannelCount>;
inline constexpr double kUnknown = -1;
inline constexpr ScreenSaverMetrics kUnknownMetrics = {kUnknown, kUnknown, kUnknown, kUnknown};

// Only what was measured in this very pass counts. Of several GPUs or disks, the busiest does.
ScreenSaverMetrics MetricsOf(const core::SystemSnapshot& snapshot);

}  // namespace zorv::host::screensaver
