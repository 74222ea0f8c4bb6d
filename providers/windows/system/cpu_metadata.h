// Describes the processor: name, clocks, cores, caches, virtualisation and power policy. Used on the sampling thread
// only. What it remembers are facts about the hardware, which outlast a discontinuity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/cpu_details.h"
#include "core/model/sample_request.h"
#include "platform/pdh_query.h"
#include "providers/windows/system/processor_topology.h"

namespace zorv::providers {

class CpuMetadataReader {
 public:
  core::CpuDetails ReadCpuMetadata(const core::SampleRequest& request, std::int64_t now, core::CpuTopology& topology);

 private:
  struct Identification {
    std::string name;
    bool virtualizationEnabled = false;
    std::optional<bool> virtualMachine;
  };

  const Identification& Identify();
  const ProcessorTopologyReading& Topology(const ProcessorGroupCounts& groups, std::int64_t now);
  std::uint64_t RegistryClockHz(std::int64_t now);
  std::optional<double> ReadPerformancePercent();

  std::optional<Identification> identification_;
  ProcessorTopologyReading topology_;
  ProcessorGroupCounts topology_groups_;
  std::int64_t topology_retry_at_ = 0;
  std::uint64_t registry_clock_hz_ = 0;
  std::int64_t registry_clock_refresh_at_ = 0;
  platform::PdhQuery query_;
  std::optional<platform::PdhQuery::Counter> performance_counter_;
};

}  // namespace zorv::providers
