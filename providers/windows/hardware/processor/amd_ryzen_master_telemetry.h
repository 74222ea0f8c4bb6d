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
#include "providers/windows/hardware/processor/amd_ryzen_master_sdk.h"
#include "providers/windows/hardware/processor/sensor_status.h"
#include "providers/windows/hardware/telemetry_worker.h"

namespace zorv::providers {

// For the program's entry point, before it restricts the library search: the SDK finds its own libraries by name.
// Waits for the attempt, though not for one that hangs.
void InitializeRyzenMasterSdkAtStartup();

SensorStatus DescribeRyzenMasterState(const RyzenMasterStatus& status);

class AmdRyzenMasterTelemetryState {
 public:
  explicit AmdRyzenMasterTelemetryState(std::shared_ptr<RyzenMasterSdk> sdk = GetRyzenMasterSdk());

  // `cpu_package_id` is empty unless the machine has exactly one package.
  core::HardwareTelemetryExtras Collect(const core::SampleRequest& request, std::int64_t now_ns,
                                        std::string_view cpu_package_id);
  core::CapabilityEntry Status() const;
  // Keeps the last good values, to be shown as stale should the next read fail.
  void Reset();

 private:
  struct StampedRead {
    RyzenMasterRead read;
    core::Provenance provenance;  // of the pass that asked
    bool late = false;            // taken in a later pass than that one
  };

  std::optional<StampedRead> ReadWithinPatience(const core::Provenance& provenance);
  void ReadRyzenMasterTelemetry(const core::Provenance& provenance, std::string_view cpu_package_id);

  std::shared_ptr<RyzenMasterSdk> sdk_;
  detail::TelemetryWorker<StampedRead> worker_;
  RyzenMasterStatus status_;
  bool several_packages_ = false;
  std::optional<std::int64_t> read_ns_;
  core::HardwareTelemetryExtras output_;
  std::optional<core::HardwareTelemetryExtras> last_good_;
};

}  // namespace zorv::providers
