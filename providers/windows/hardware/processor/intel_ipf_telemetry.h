// Package, integrated-graphics and board temperatures from Intel Dynamic Tuning. Sampling thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/model/provider_status.h"
#include "core/model/sample_request.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "providers/windows/hardware/processor/intel_ipf_client.h"

namespace zorv::providers {

class IntelIpfTelemetryState {
 public:
  explicit IntelIpfTelemetryState(std::unique_ptr<IntelIpfClient> client = MakeRealIntelIpfClient());
  ~IntelIpfTelemetryState();

  // `cpu_package_id` is empty unless the machine has exactly one package.
  core::HardwareTelemetryExtras Collect(const core::SampleRequest& request, std::int64_t now_ns,
                                        std::string_view cpu_package_id);
  core::MetricReading IntegratedGpuTemperature() const { return graphics_temperature_; }
  core::CapabilityEntry Status() const;
  // Keeps the last good values, to be shown as stale should the next read fail.
  void Reset();

 private:
  bool RefreshState(std::int64_t now_ns);
  void Read(const core::Provenance& provenance, std::string_view cpu_package_id);
  void RepublishLastGood(const core::Provenance& provenance);

  std::unique_ptr<IntelIpfClient> client_;
  IpfClientState state_ = IpfClientState::kNotTried;
  std::optional<std::int64_t> read_ns_, started_ns_;
  core::HardwareTelemetryExtras output_;
  std::optional<core::HardwareTelemetryExtras> last_good_;
  core::MetricReading graphics_temperature_;
};

}  // namespace zorv::providers
