// Sums of readings. One failed input fails the sum, one stale input makes it stale, and inputs that are pending or
// not applicable are passed over. Usable on any thread.
#pragma once

#include <span>

#include "core/model/reading.h"

namespace zorv::core {

MetricReading SumMetricReadings(std::span<const MetricReading> readings, const Provenance& provenance);
UnsignedReading SumUnsignedReadings(std::span<const UnsignedReading> readings, const Provenance& provenance);

// From least to most severe: a value, not applicable, stale, pending, unsupported, access denied, failed.
// A tie keeps `current`.
ReadingStatus MoreSevereStatus(ReadingStatus current, ReadingStatus candidate);

}  // namespace zorv::core
