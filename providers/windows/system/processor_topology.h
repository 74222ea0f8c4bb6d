// Walks the records in which Windows describes cores, caches and packages. Includes no Windows header.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/model/byte_reader.h"
#include "core/model/cpu_details.h"

namespace zorv::providers {

// The number of active logical processors in each processor group.
using ProcessorGroupCounts = std::vector<std::uint32_t>;

struct ProcessorNumber {
  std::uint16_t group = 0;
  std::uint16_t number = 0;

  auto operator<=>(const ProcessorNumber&) const = default;
};

// All zero unless it is ok.
struct ProcessorTopologyReading {
  bool ok = false;
  std::uint32_t physicalCores = 0, packages = 0;
  std::uint64_t l1Bytes = 0, l2Bytes = 0, l3Bytes = 0;
  std::optional<core::ProcessorPackageMap> packageMap;  // only when it holds exactly the active processors
};

using ProcessorClassMap = std::map<ProcessorNumber, core::ProcessorClass>;

std::vector<ProcessorNumber> ListProcessors(const ProcessorGroupCounts& groups);

// `records` are those of GetLogicalProcessorInformationEx.
ProcessorTopologyReading ParseProcessorTopology(core::ByteSpan records, const ProcessorGroupCounts& groups);
// Empty when all cores are alike; nothing for a malformed record.
std::optional<ProcessorClassMap> ParseEfficiencyClasses(core::ByteSpan records);

// Numbers packages by their lowest processor. Nothing when one is empty or a processor is listed twice.
std::optional<core::ProcessorPackageMap> BuildProcessorPackageMap(std::vector<std::vector<ProcessorNumber>> packages);

}  // namespace zorv::providers
