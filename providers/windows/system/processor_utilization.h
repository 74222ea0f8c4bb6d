// Turns two consecutive readings of the processor times into percentages. Includes no Windows header; used on the
// sampling thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"

namespace zorv::providers {

// In 100 ns units. Kernel time includes idle time.
struct CpuTimeCounters {
  std::uint64_t idle = 0, kernel = 0, user = 0;
};

struct SystemTimes {
  CpuTimeCounters times;
  bool ok = false;
};

struct LogicalProcessorTimes {
  std::uint16_t group = 0;
  std::uint16_t number = 0;
  std::optional<std::uint32_t> numaNode;
  core::ProcessorClass processorClass = core::ProcessorClass::kUndistinguished;
  CpuTimeCounters times;
};

struct LogicalProcessorTimesReading {
  std::vector<LogicalProcessorTimes> rows;  // empty unless it is ok
  bool ok = false;
};

class ProcessorUtilizationTracker {
 public:
  // Fills `logicalProcessors`, `cpuBusyPct` and `cpuKernelPct`, and keeps the readings as the next baseline.
  void Update(core::SystemSnapshot& snapshot, const SystemTimes& system, const LogicalProcessorTimesReading& processors,
              const core::SampleRequest& request, std::int64_t now);
  void Reset() { *this = {}; }

 private:
  SystemTimes previous_system_;
  std::vector<LogicalProcessorTimes> previous_rows_;
};

}  // namespace zorv::providers
