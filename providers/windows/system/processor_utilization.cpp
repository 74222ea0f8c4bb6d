#include "providers/windows/system/processor_utilization.h"

#include <algorithm>

#include "core/model/saturating.h"

namespace zorv::providers {
namespace {

using core::SaturatingAdd;

// Nothing when a counter went backwards, no time passed, or idle time outran the kernel time that includes it.
std::optional<CpuTimeCounters> TimesBetween(const CpuTimeCounters& previous, const CpuTimeCounters& current) {
  if (current.idle < previous.idle || current.kernel < previous.kernel || current.user < previous.user) return {};
  const CpuTimeCounters spent{current.idle - previous.idle, current.kernel - previous.kernel,
                              current.user - previous.user};
  if (SaturatingAdd(spent.kernel, spent.user) == 0 || spent.kernel < spent.idle) return std::nullopt;
  return spent;
}

void SetPercentages(core::MetricReading& busy, core::MetricReading& kernel, const std::optional<CpuTimeCounters>& spent,
                    const core::Provenance& provenance) {
  if (!spent) {
    busy = kernel = core::MakePendingReading(provenance);
    return;
  }
  const std::uint64_t total = SaturatingAdd(spent->kernel, spent->user);
  const auto share = [&](std::uint64_t part) {
    return core::MakeReading(static_cast<double>(part) * 100.0 / static_cast<double>(total), provenance);
  };
  busy = share(total - spent->idle);
  kernel = share(spent->kernel - spent->idle);
}

bool IsSameProcessor(const LogicalProcessorTimes& a, const LogicalProcessorTimes& b) {
  return a.group == b.group && a.number == b.number && a.numaNode == b.numaNode && a.processorClass == b.processorClass;
}

// Returns the time that all processors spent together, if every one of them gave a figure.
std::optional<CpuTimeCounters> FillRows(std::vector<core::LogicalProcessorUtilization>& rows,
                                        const std::vector<LogicalProcessorTimes>& previous,
                                        const std::vector<LogicalProcessorTimes>& current,
                                        const core::Provenance& provenance) {
  const bool comparable = std::ranges::equal(previous, current, IsSameProcessor);
  bool every_row = !current.empty();
  CpuTimeCounters sum;
  rows.reserve(current.size());
  for (std::size_t i = 0; i < current.size(); ++i) {
    const LogicalProcessorTimes& processor = current[i];
    const auto spent = comparable ? TimesBetween(previous[i].times, processor.times) : std::nullopt;
    rows.push_back({processor.group, processor.number, processor.numaNode, processor.processorClass});
    SetPercentages(rows.back().busyPct, rows.back().kernelPct, spent, provenance);
    if (spent) {
      sum = {SaturatingAdd(sum.idle, spent->idle), SaturatingAdd(sum.kernel, spent->kernel),
             SaturatingAdd(sum.user, spent->user)};
    } else {
      every_row = false;
    }
  }
  return every_row ? std::optional(sum) : std::nullopt;
}

}  // namespace

void ProcessorUtilizationTracker::Update(core::SystemSnapshot& snapshot, const SystemTimes& system,
                                         const LogicalProcessorTimesReading& processors,
                                         const core::SampleRequest& request, std::int64_t now) {
  core::Provenance provenance = core::MakeProvenance("windows.cpu.processorPerformance", request, now);
  auto spent = FillRows(snapshot.logicalProcessors, previous_rows_, processors.rows, provenance);
  if (!spent) {
    provenance = core::MakeProvenance("windows.cpu", request, now, core::ProvenanceFlag::kSecondary);
    if (system.ok && previous_system_.ok) spent = TimesBetween(previous_system_.times, system.times);
  }
  SetPercentages(snapshot.cpuBusyPct, snapshot.cpuKernelPct, spent, provenance);

  previous_system_ = system;
  previous_rows_ = processors.rows;
}

}  // namespace zorv::providers
