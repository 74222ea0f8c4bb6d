// Reads the cumulative processor times, of the machine and of each logical processor. Used on the sampling thread.
#pragma once

#include <vector>

#include "providers/windows/system/processor_topology.h"
#include "providers/windows/system/processor_utilization.h"

namespace zorv::providers {

SystemTimes ReadSystemTimes();

class ProcessorTimesReader {
 public:
  LogicalProcessorTimesReading ReadLogicalProcessorTimes();

 private:
  std::vector<LogicalProcessorTimes> BuildLogicalProcessorRows(const ProcessorGroupCounts& groups);

  // Nodes and classes hold until processors are added or removed.
  ProcessorGroupCounts cached_groups_;
  std::vector<LogicalProcessorTimes> cached_rows_;
};

}  // namespace zorv::providers
