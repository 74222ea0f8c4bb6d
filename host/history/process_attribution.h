// The rows of the top-process lists, their order, and which processes may appear in them. Usable on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/system_snapshot.h"

namespace zorv::host {

// The values are also the numbers of the Summary page's two history graphs.
enum class AttributionSort { kCpu = 0, kMemory = 1 };

struct ProcessAttributionRow {
  core::ProcessKey key;
  std::string name;
  std::optional<double> cpuPercent;
  std::optional<std::uint64_t> memoryBytes;
  std::optional<double> gpuPercent;
  bool exited = false;  // or has just dropped out of the list, and is fading
};

using AttributionRows = std::vector<ProcessAttributionRow>;

// The idle process is never blamed, and this program only if the user wants to see it.
struct ProcessExclusion {
  std::uint32_t ownPid = 0;

  bool operator==(const ProcessExclusion&) const = default;
  bool Excludes(std::uint32_t pid) const { return pid == 0 || pid == ownPid; }
};

inline ProcessExclusion MakeSelfExclusion(std::uint32_t own_pid, bool show_self) { return {show_self ? 0 : own_pid}; }

// Whether `left` comes first: the higher figure, a missing one last, and then the lower identity.
bool CompareAttributionRows(const ProcessAttributionRow& left, const ProcessAttributionRow& right,
                            AttributionSort sort);
ProcessAttributionRow MakeAttributionRow(const core::ProcessSnapshot& process, bool exited = false);
void ScaleAttributionCpu(AttributionRows& rows, double factor);

// Positions in the snapshot's process list, the busiest first.
std::vector<std::size_t> AttributableProcesses(const core::SystemSnapshot& snapshot, ProcessExclusion exclusion);

}  // namespace zorv::host
