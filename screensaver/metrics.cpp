/*
 * Reduces a snapshot to one percentage for each channel. Every channel starts at kUnknown, which
 * is below any real load, and can only be raised, so an absent reading changes nothing and the
 * busiest of several devices wins.
 */
#include "screensaver/metrics.h"

#include <algorithm>

namespace zorv::host::screensaver {
namespace {

template <typename T>
double CurrentValue(const core::Reading<T>& reading) {
  const double value =
      core::StatusIsCurrent(reading.status) ? core::ReadingNumber(reading).value_or(kUnknown) : kUnknown;
  return value < 0 ? kUnknown : value;
}

}  // namespace

ScreenSaverMetrics MetricsOf(const core::SystemSnapshot& snapshot) {
  ScreenSaverMetrics metrics = kUnknownMetrics;
  const auto raise = [&](Channel channel, double percent) {
    // GPUs at 20 and 70 give 70, and a reading of 130 is cut to 100.
    metrics[channel] = std::max(metrics[channel], std::min(percent, 100.0));
  };

  raise(kProcessor, CurrentValue(snapshot.cpuBusyPct));
  const double used = CurrentValue(snapshot.physicalInUseBytes);
  const double total = CurrentValue(snapshot.physicalTotalBytes);
  // Asking for a total above zero rules out an unknown total and a division by zero; 12 GB used of
  // 16 GB gives 75.
  if (used >= 0 && total > 0) raise(kMemory, used * 100 / total);
  for (const core::DeviceSnapshot& device : snapshot.devices) {
    if (device.series.kind == core::DeviceKind::kGpu) raise(kGpu, CurrentValue(device.utilizationPct));
    if (device.series.kind == core::DeviceKind::kStorage) raise(kStorage, CurrentValue(device.utilizationPct));
  }
  return metrics;
}

}  // namespace zorv::host::screensaver
