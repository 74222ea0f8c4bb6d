// The hardware devices and metrics that the pass describes itself, and the two places where a hardware provider's
// value lands in the snapshot proper. Plain functions.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/model/system_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "providers/windows/hardware/gpu/dxcore_adapters.h"
#include "providers/windows/hardware/thermal_zones.h"

namespace zorv::providers {

// The device that package sensors belong to. Empty unless there is exactly one package: they do not say which.
std::string_view CpuPackageView(const core::CpuTopology& topology);

// The packages, the logical processors with their clocks, and the power policy.
void AddProcessorExtras(core::HardwareTelemetryExtras& extras, const core::CpuTopology& topology,
                        const core::SystemSnapshot& snapshot);

void AddThermalZoneExtras(core::HardwareTelemetryExtras& extras, std::span<const AcpiThermalZoneReading> zones,
                          std::int64_t interval_ns);

// A meter beats the battery's estimate, unless its value is stale.
void ApplyMeteredSystemPower(core::SystemSnapshot& snapshot, const std::optional<core::MetricReading>& metered);

// For the one integrated Intel adapter, unless it has a temperature of its own.
void ApplyIntegratedGpuTemperature(core::SystemSnapshot& snapshot, std::span<const DxCoreAdapterInfo> adapters,
                                   const core::MetricReading& temperature);

}  // namespace zorv::providers
