/*
 * Decides how many panes a processor graph has and averages processors for a pane that shows
 * several. CpuGraphSplitFor lists the processors, nodes and classes of one recorded sample and
 * then sets the flag that fits the mode. The two averaging functions share one loop and differ in
 * the test for membership.
 */
#include "host/history/cpu_graph_split.h"

#include <algorithm>

namespace zorv::host {
namespace {

// The binary search needs a sorted vector, and inserting at the place found keeps it so. Adding 1
// to 0 and 2 gives 0, 1, 2; adding it again changes nothing.
template <typename T>
void InsertOnce(std::vector<T>& sorted, const T& value) {
  const auto place = std::ranges::lower_bound(sorted, value);
  if (place == sorted.end() || *place != value) sorted.insert(place, value);
}

CpuGraphSplit ListProcessors(const GraphHistory& history, const HistorySample& sample) {
  CpuGraphSplit split;
  // A null entry marks the end of the sample's processors.
  for (std::uint64_t position = 0; const CoreSample* entry = history.HistorySampleAt(sample, position); ++position) {
    const CoreId id(entry->group, entry->number);
    InsertOnce(split.cores, id);
    split.corePositions.emplace(id, position);
    if (entry->numaNode) InsertOnce(split.numaNodes, *entry->numaNode);
    // Processors of another class stay in the list of cores but do not open a pane.
    if (entry->processorClass == core::ProcessorClass::kPerformance ||
        entry->processorClass == core::ProcessorClass::kEfficiency) {
      InsertOnce(split.processorClasses, entry->processorClass);
    }
  }
  return split;
}

template <typename Belongs>
std::optional<double> AverageCoreValue(const GraphHistory& history, const HistorySample& sample, CoreValue which,
                                       Belongs belongs) {
  double sum = 0;
  int count = 0;
  for (std::uint64_t position = 0; const CoreSample* entry = history.HistorySampleAt(sample, position); ++position) {
    const std::optional<double>& value = which == CoreValue::kBusy ? entry->busyPercent : entry->kernelPercent;
    // A missing value is left out and not counted as zero: 20, none and 40 average 30.
    if (!value || !belongs(*entry)) continue;
    sum += *value;
    ++count;
  }
  return count == 0 ? std::nullopt : std::optional(sum / count);
}

}  // namespace

CpuGraphSplit CpuGraphSplitFor(const GraphHistory& history, const core::SeriesKey& device, CpuGraphMode mode) {
  if (device.kind != core::DeviceKind::kCpu || mode == CpuGraphMode::kOverall) return {};
  const HistorySeries& series = history.Series(device);
  // Searches back from the newest sample, passing over those without any processor entry.
  const auto newest = std::find_if(series.rbegin(), series.rend(),
                                   [&](const HistorySample& sample) { return history.HistorySampleAt(sample, 0); });
  if (newest == series.rend()) return {};

  CpuGraphSplit split = ListProcessors(history, *newest);
  split.perCore = mode == CpuGraphMode::kLogical;
  // No more than two classes are ever listed, so this asks for both. With one class or one node
  // the flags stay false and the pane count 0, which leaves the graph whole.
  split.byClass = mode == CpuGraphMode::kEfficiency && split.processorClasses.size() == 2;
  split.byNumaNode = mode == CpuGraphMode::kNuma && split.numaNodes.size() >= 2;
  if (split.perCore) split.paneCount = split.cores.size();
  if (split.byClass) split.paneCount = split.processorClasses.size();
  if (split.byNumaNode) split.paneCount = split.numaNodes.size();
  return split;
}

std::optional<double> AverageCoreValueByClass(const GraphHistory& history, core::ProcessorClass processor_class,
                                              const HistorySample& sample, CoreValue which) {
  return AverageCoreValue(history, sample, which,
                          [=](const CoreSample& entry) { return entry.processorClass == processor_class; });
}

std::optional<double> AverageCoreValueByNumaNode(const GraphHistory& history, std::uint32_t node,
                                                 const HistorySample& sample, CoreValue which) {
  // A processor without a known node equals no node number and so is left out.
  return AverageCoreValue(history, sample, which, [=](const CoreSample& entry) { return entry.numaNode == node; });
}

}  // namespace zorv::host
