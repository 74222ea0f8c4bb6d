// Turns the interfaces' byte counters into network devices with rates and running totals. Sampling thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"
#include "core/telemetry/appearance_generations.h"
#include "providers/windows/system/network_interfaces.h"

namespace zorv::providers {

class NetworkTracker {
 public:
  // Appends a device for each interface, and sets the machine's receive and send rates.
  void PublishRows(core::SystemSnapshot& snapshot, const NetworkInterfaceReadResult& read,
                   const core::SampleRequest& request);

  // The next pass has no rates. Totals and appearance numbers go on from where they were.
  void ForgetBaselines();

 private:
  // One direction of one interface. The total keeps growing when Windows starts the counter afresh.
  struct Counter {
    std::uint64_t last = 0;
    std::uint64_t total = 0;

    // Returns the previous value, unless the counter started afresh.
    std::optional<std::uint64_t> AccumulateCounterDelta(std::uint64_t current, bool index_changed);
  };

  struct Interface {
    std::uint32_t index = 0;
    Counter received, sent;
    bool hasBaseline = false;
  };

  static void AddTraffic(core::DeviceSnapshot& device, Interface& state, const NetworkInterfaceRow& row,
                         const core::Provenance& provenance);

  core::AppearanceGenerationTracker appearances_;
  std::map<std::string, Interface> interfaces_;  // by identity
};

}  // namespace zorv::providers
