// The values of the telemetry frame as text, by their unit.
#pragma once

#include <optional>
#include <string>

#include "core/telemetry/hardware_telemetry_frame.h"

namespace zorv::host {

std::wstring TelemetryValueText(std::optional<double> value, core::HardwareMetricUnit unit);  // a dash for no number

// `sample` may be null.
std::wstring MetricValueText(const core::HardwareMetricDescriptor& metric, const core::HardwareMetricSample* sample);
// Empty for a metric whose extremes are not kept.
std::wstring MetricExtremeText(const core::HardwareMetricDescriptor& metric, const core::HardwareMetricSample* sample,
                               std::optional<double> core::HardwareMetricSample::* extreme);

}  // namespace zorv::host
