#include "providers/windows/system/processor_topology.h"

#include <algorithm>
#include <numeric>

#include "core/model/saturating.h"

namespace zorv::providers {
namespace {

using core::ByteSpan;
using core::ReadAt;

enum class Relation : std::uint32_t { kCore = 0, kCache = 2, kPackage = 3 };

struct RecordHeader {
  Relation relation;
  std::uint32_t size;
};

struct GroupAffinity {
  std::uint64_t mask;
  std::uint16_t group;
  std::uint16_t reserved[3];
};

// Offsets within SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX.
constexpr std::size_t kEfficiencyClassOffset = 9, kGroupCountOffset = 30, kGroupMasksOffset = 32;
constexpr std::size_t kCacheLevelOffset = 8, kCacheSizeOffset = 12, kCacheRecordSize = 56;

// False when a record is malformed, which `visit(relation, record)` may also find.
template <typename Visit>
bool ForEachRecord(ByteSpan records, Visit visit) {
  while (!records.empty()) {
    const auto header = ReadAt<RecordHeader>(records, 0);
    if (!header || header->size < sizeof(RecordHeader) || header->size > records.size()) return false;
    if (!visit(header->relation, records.first(header->size))) return false;
    records = records.subspan(header->size);
  }
  return true;
}

// Of a core or a package.
std::optional<std::vector<ProcessorNumber>> ProcessorsOf(ByteSpan record) {
  const std::uint16_t groups = ReadAt<std::uint16_t>(record, kGroupCountOffset).value_or(0);
  if (groups == 0) return std::nullopt;
  std::vector<ProcessorNumber> processors;
  for (std::size_t i = 0; i < groups; ++i) {
    const auto affinity = ReadAt<GroupAffinity>(record, kGroupMasksOffset + i * sizeof(GroupAffinity));
    if (!affinity) return std::nullopt;
    for (std::uint16_t bit = 0; bit < 64; ++bit) {
      if ((affinity->mask >> bit) & 1) processors.push_back({affinity->group, bit});
    }
  }
  return processors;
}

bool AddCache(ProcessorTopologyReading& topology, ByteSpan record) {
  if (record.size() < kCacheRecordSize) return false;
  std::uint64_t* const totals[] = {&topology.l1Bytes, &topology.l2Bytes, &topology.l3Bytes};
  const std::size_t level = *ReadAt<std::uint8_t>(record, kCacheLevelOffset);
  if (level >= 1 && level <= std::size(totals)) {
    *totals[level - 1] = core::SaturatingAdd(*totals[level - 1], *ReadAt<std::uint32_t>(record, kCacheSizeOffset));
  }
  return true;
}

bool HoldsExactly(const core::ProcessorPackageMap& map, const ProcessorGroupCounts& groups) {
  const auto is_active = [&](const core::ProcessorPackageMap::Entry& processor) {
    return processor.group < groups.size() && processor.number < groups[processor.group];
  };
  return map.processors.size() == std::accumulate(groups.begin(), groups.end(), std::size_t{0}) &&
         std::ranges::all_of(map.processors, is_active);
}

}  // namespace

std::vector<ProcessorNumber> ListProcessors(const ProcessorGroupCounts& groups) {
  std::vector<ProcessorNumber> processors;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    for (std::uint32_t number = 0; number < groups[group]; ++number) {
      processors.push_back({static_cast<std::uint16_t>(group), static_cast<std::uint16_t>(number)});
    }
  }
  return processors;
}

ProcessorTopologyReading ParseProcessorTopology(ByteSpan records, const ProcessorGroupCounts& groups) {
  ProcessorTopologyReading topology{.ok = true};
  std::vector<std::vector<ProcessorNumber>> packages;
  const bool well_formed = ForEachRecord(records, [&](Relation relation, ByteSpan record) {
    if (relation == Relation::kCache) return AddCache(topology, record);
    if (relation != Relation::kCore && relation != Relation::kPackage) return true;
    auto processors = ProcessorsOf(record);
    if (!processors) return false;
    if (relation == Relation::kCore) {
      ++topology.physicalCores;
    } else {
      packages.push_back(std::move(*processors));
    }
    return true;
  });
  if (!well_formed || records.empty()) return {};

  topology.packages = static_cast<std::uint32_t>(packages.size());
  auto map = BuildProcessorPackageMap(std::move(packages));
  if (map && HoldsExactly(*map, groups)) topology.packageMap = std::move(map);
  return topology;
}

std::optional<ProcessorClassMap> ParseEfficiencyClasses(ByteSpan records) {
  std::map<ProcessorNumber, std::uint8_t> ranks;  // the higher, the faster
  const bool well_formed = ForEachRecord(records, [&](Relation relation, ByteSpan record) {
    if (relation != Relation::kCore) return true;
    const auto processors = ProcessorsOf(record);
    if (!processors) return false;
    for (const ProcessorNumber processor : *processors) {
      ranks[processor] = *ReadAt<std::uint8_t>(record, kEfficiencyClassOffset);
    }
    return true;
  });
  if (!well_formed || records.empty()) return std::nullopt;

  std::uint8_t lowest = UINT8_MAX, highest = 0;
  for (const auto& [processor, rank] : ranks) {
    lowest = std::min(lowest, rank);
    highest = std::max(highest, rank);
  }
  ProcessorClassMap classes;
  if (lowest == highest) return classes;
  for (const auto& [processor, rank] : ranks) {
    if (rank == highest) classes[processor] = core::ProcessorClass::kPerformance;
    if (rank == lowest) classes[processor] = core::ProcessorClass::kEfficiency;
  }
  return classes;
}

std::optional<core::ProcessorPackageMap> BuildProcessorPackageMap(std::vector<std::vector<ProcessorNumber>> packages) {
  if (packages.empty()) return std::nullopt;
  for (auto& package : packages) {
    if (package.empty()) return std::nullopt;
    std::ranges::sort(package);
  }
  std::ranges::sort(packages);

  core::ProcessorPackageMap map{.packageCount = packages.size()};
  for (std::uint32_t index = 0; index < packages.size(); ++index) {
    for (const auto [group, number] : packages[index]) map.processors.push_back({group, number, index});
  }
  std::ranges::sort(map.processors);
  const auto same_processor = [](const auto& a, const auto& b) { return a.group == b.group && a.number == b.number; };
  if (std::ranges::adjacent_find(map.processors, same_processor) != map.processors.end()) return std::nullopt;
  return map;
}

}  // namespace zorv::providers
