/*
 * Builds and orders the rows of the top-process lists. AttributableProcesses ranks a whole
 * snapshot by processor use and returns positions, from which rows can be made for just the
 * processes that are wanted; CompareAttributionRows orders finished rows by either figure.
 */
#include "host/history/process_attribution.h"

#include <algorithm>
#include <tuple>

namespace zorv::host {

bool CompareAttributionRows(const ProcessAttributionRow& left, const ProcessAttributionRow& right,
                            AttributionSort sort) {
  // An absent figure compares below every present one.
  const auto before = [&](const auto& a, const auto& b) { return a != b ? a > b : left.key < right.key; };
  // Equal figures, including two absent ones, fall back to the process key, so the order is the
  // same whatever order the rows arrive in.
  return sort == AttributionSort::kMemory ? before(left.memoryBytes, right.memoryBytes)
                                          : before(left.cpuPercent, right.cpuPercent);
}

ProcessAttributionRow MakeAttributionRow(const core::ProcessSnapshot& process, bool exited) {
  return {process.key,
          process.name,
          core::ReadingNumber(process.cpuPercent),
          core::ReadingValue(process.workingSet),
          core::ReadingNumber(process.gpuPercent),
          exited};
}

void ScaleAttributionCpu(AttributionRows& rows, double factor) {
  for (ProcessAttributionRow& row : rows) {
    // An absent figure stays absent instead of turning into zero.
    if (row.cpuPercent) *row.cpuPercent *= factor;
  }
}

std::vector<std::size_t> AttributableProcesses(const core::SystemSnapshot& snapshot, ProcessExclusion exclusion) {
  // The keys are copied out, since sorting through rows of two kilobytes would miss the cache at every step.
  std::vector<std::tuple<double, std::uint32_t, std::size_t>> ranked;
  ranked.reserve(snapshot.processes.size());
  for (std::size_t index = 0; index < snapshot.processes.size(); ++index) {
    const core::ProcessSnapshot& process = snapshot.processes[index];
    if (exclusion.Excludes(process.key.pid)) continue;
    // The figure is negated so that an ascending sort puts the busiest first, with the lower pid
    // ahead on a tie. An absent reading counts as -1 and ends up last: 12.5, 0 and absent become
    // -12.5, 0 and 1.
    ranked.emplace_back(-core::ReadingNumber(process.cpuPercent).value_or(-1), process.key.pid, index);
  }
  std::ranges::sort(ranked);

  std::vector<std::size_t> indices(ranked.size());
  std::ranges::transform(ranked, indices.begin(), [](const auto& rank) { return std::get<2>(rank); });
  return indices;
}

}  // namespace zorv::host
