// How the processor graph divides into panes, and what a pane of several processors shows. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "host/history/graph_history.h"

namespace zorv::host {

enum class CpuGraphMode { kOverall = 0, kLogical = 1, kEfficiency = 2, kNuma = 3 };
enum class CoreValue { kBusy = 0, kKernel = 1 };

using CoreId = std::pair<std::uint16_t, std::uint16_t>;  // group, and number within it

struct CpuGraphSplit {
  std::vector<CoreId> cores;                      // the lists ascend
  std::map<CoreId, std::uint64_t> corePositions;  // for GraphHistory::HistorySampleAt
  std::vector<std::uint32_t> numaNodes;
  std::vector<core::ProcessorClass> processorClasses;
  bool perCore = false;
  bool byClass = false;
  bool byNumaNode = false;
  std::uint64_t paneCount = 0;  // 0 for a graph that is not split
};

CpuGraphSplit CpuGraphSplitFor(const GraphHistory& history, const core::SeriesKey& device, CpuGraphMode mode);

std::optional<double> AverageCoreValueByClass(const GraphHistory& history, core::ProcessorClass processor_class,
                                              const HistorySample& sample, CoreValue which);
std::optional<double> AverageCoreValueByNumaNode(const GraphHistory& history, std::uint32_t node,
                                                 const HistorySample& sample, CoreValue which);

}  // namespace zorv::host
