// Package power, temperature, voltages and the fabric clock from the AMD Ryzen Master Monitoring SDK.
// Sampling thread only, apart from the start-up call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/model/provider_status.h"
#include "core/model/sample_request.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "providers/windows/hardware/telemetry_worker.h"

namespace zorv::providers {

class RyzenMasterSdk;

// For the program's entry point, before it restricts the library search: the SDK finds its own libraries by name.
void InitializeRyzenMasterSdkAtStartup();

class AmdRyzenMasterTelemetryState {
 public:
  AmdRyzenMasterTelemetryState();

  // `cpu_package_id` is empty unless the machine has exactly one package.
  core::HardwareTelemetryExtras Collect(const core::SampleRequest& request, std::int64_t now_ns,
                                        std::string_view cpu_package_id);
  core::CapabilityEntry Status() const;
  // Keeps the last good values, to be shown as stale should the next read fail.
  void Reset();
};

}  // namespace zorv::providers
