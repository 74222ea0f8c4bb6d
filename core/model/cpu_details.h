// The processor's description, its logical processors and their topology.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/model/reading.h"

namespace zorv::core {

struct CpuDetails {
  TextReading processorName;
  UnsignedReading currentFrequencyHz, baseFrequencyHz, physicalCores, sockets;
  TextReading virtualization;
  FlagReading virtualMachine;
  UnsignedReading l1CacheBytes, l2CacheBytes, l3CacheBytes;
  TextReading frequencyDriver, frequencyGovernor, powerPreference;
};

enum class ProcessorClass : std::uint32_t { kUndistinguished = 0, kPerformance = 1, kEfficiency = 2 };

struct LogicalProcessorUtilization {
  std::uint16_t group = 0;
  std::uint16_t number = 0;  // within its group
  std::optional<std::uint32_t> numaNode;
  ProcessorClass processorClass = ProcessorClass::kUndistinguished;
  MetricReading busyPct, kernelPct;
};

struct LogicalProcessorFrequency {
  std::uint16_t group = 0;
  std::uint16_t number = 0;
  MetricReading currentHz, maximumHz;
};

struct ProcessorPackageMap {
  struct Entry {
    std::uint16_t group = 0;
    std::uint16_t number = 0;
    std::uint32_t packageIndex = 0;

    auto operator<=>(const Entry&) const = default;
  };

  std::uint64_t packageCount = 0;
  std::vector<Entry> processors;  // sorted
};

// Not part of the snapshot: the pass turns it into telemetry.
struct CpuTopology {
  std::vector<LogicalProcessorFrequency> logicalProcessorFrequencies;
  std::optional<ProcessorPackageMap> packageMap;
  MetricReading minimumPerformancePct, maximumPerformancePct, energyPerformancePreferencePct;
};

}  // namespace zorv::core
