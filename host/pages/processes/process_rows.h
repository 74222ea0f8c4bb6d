// The columns of the Processes page, and the text and figures of its rows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "host/pages/processes/process_outline.h"
#include "host/shell/display_row.h"

namespace zorv::host {

namespace process_column {
enum Index : int {
  kName,
  kPid,
  kStatus,
  kUserName,
  kCpu,
  kMemory,
  kDiskRead,
  kDiskWrite,
  kThreads,
  kGpu,
  kPeakMemory,
  kCpuTime,
  kPageFaults,
  kHandles,
  kPriority,
  kArchitecture,
  kCommand,
  kCount,
};
}  // namespace process_column

std::span<const TableColumn> ProcessColumns();

struct ProcessRowContext {
  core::UnsignedReading physicalMemory;
  bool memoryAsShare = false;
  bool fullAccountNames = false;
  double cpuScaleFactor = 1;
  std::optional<core::ProcessKey> followed;
  std::function<std::optional<double>(const core::ProcessKey&)> smoothedCpu;
  std::function<HICON(const core::ProcessSnapshot&)> icon;
  std::function<std::uint64_t(const core::ProcessKey&)> exitTick;
};

// Each section that has entries, under its title. The rows are built in those `reused`, which spares most of their
// allocations; what they held before makes no difference.
std::vector<DisplayRow> BuildProcessRows(const ProcessOutline& outline, const ProcessRowContext& context,
                                         std::vector<DisplayRow> reused = {});

}  // namespace zorv::host
