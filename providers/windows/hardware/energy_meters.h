// Power in watts, from the energy that the machine's meters accumulate between two passes. Sampling thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/model/sample_request.h"
#include "platform/abi/emi.h"
#include "providers/windows/hardware/emi_metrics.h"
#include "providers/windows/hardware/energy_meter_access.h"

namespace zorv::providers {

struct EmiChannelState {
  std::optional<platform::emi::Measurement> last;
  std::optional<core::MetricReading> lastGood;
};

class WindowsEnergyMeterTelemetryState {
 public:
  WindowsEnergyMeterTelemetryState() : access_(SystemEnergyMeterAccess()) {}
  explicit WindowsEnergyMeterTelemetryState(EnergyMeterAccess access) : access_(std::move(access)) {}

  // `cpu_package_id` is empty unless the machine has exactly one package. A stop gives an empty result.
  EnergyMeterReadResult Collect(const core::SampleRequest& request, std::int64_t now_ns,
                                std::string_view cpu_package_id);
  // Forgets the baselines. The last good readings stay, and show as stale meanwhile.
  void Reset();

 private:
  void RefreshEmiDevices(const std::stop_token& stop, std::int64_t now_ns);

  EnergyMeterAccess access_;
  std::optional<std::int64_t> refreshed_at_ns_;
  std::map<std::string, EmiDevice> meters_;          // by folded identity
  std::map<std::string, EmiChannelState> channels_;  // by channel key
};

}  // namespace zorv::providers
