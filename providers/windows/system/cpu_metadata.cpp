/*
 * Gathers the processor's description from the registry, CPUID, the power manager and a
 * performance counter into one CpuDetails, and adds the package map and the frequency rows to the
 * caller's topology. Each source has its own lifetime: identification is read once, the topology
 * again when the processor groups change or after a failure, the registry clock at intervals, and
 * power records and the performance counter on each call. A source that fails leaves its own
 * readings unsupported, pending or filled from a fallback, and the rest go on.
 */
#include "providers/windows/system/cpu_metadata.h"

#include <windows.h>

#include <cpuid.h>
#include <powrprof.h>

#include <algorithm>
#include <span>

#include "core/model/clock.h"
#include "platform/registry.h"
#include "platform/utf.h"
#include "providers/windows/system/power_plan.h"
#include "providers/windows/system/processor_facts.h"
#include "providers/windows/system/processor_layout.h"

namespace zorv::providers {
namespace {

constexpr const wchar_t* kFirstProcessorKey = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr std::uint64_t kHzPerMhz = 1'000'000;
constexpr std::int64_t kTopologyRetryNs = 30 * core::kNsPerSecond;
constexpr std::int64_t kRegistryClockLifetimeNs = 300 * core::kNsPerSecond;

// PROCESSOR_POWER_INFORMATION, which no header declares.
struct ProcessorPowerRecord {
  ULONG number, maxMhz, currentMhz, mhzLimit, maxIdleState, currentIdleState;
};
// The power manager writes an array of these into the caller's buffer, so another size would shift
// every record after the first.
static_assert(sizeof(ProcessorPowerRecord) == 24);

struct ReportedClocks {
  std::uint64_t maximumHz = 0, averageHz = 0;  // 0 when unknown
};

CpuidRegisters AskProcessor(std::uint32_t leaf) {
  CpuidRegisters registers;
  __cpuid_count(leaf, 0, registers.eax, registers.ebx, registers.ecx, registers.edx);
  return registers;
}

// The registry's name comes first, and the processor's own brand string stands in when that is
// missing or empty.
std::string ReadProcessorName() {
  const auto key = platform::RegistryKey::Open(HKEY_LOCAL_MACHINE, kFirstProcessorKey);
  std::string name = platform::ToUtf8(key.ReadText(L"ProcessorNameString").value_or(L""));
  if (name.empty()) name = ReadBrandString(AskProcessor);
  constexpr const char* kBlanks = " \t\r\n";
  // For a name of blanks alone the search gives npos, and adding 1 wraps to 0, so the whole name
  // is erased.
  name.erase(name.find_last_not_of(kBlanks) + 1);
  return name.erase(0, name.find_first_not_of(kBlanks));
}

// Makes room for one record per active processor. A failed call yields an empty list, not zeroed
// records that would pass for answers.
std::vector<ProcessorPowerRecord> ReadProcessorPower() {
  std::vector<ProcessorPowerRecord> records(ReadActiveProcessorCount());
  const auto size = static_cast<ULONG>(std::span(records).size_bytes());
  if (CallNtPowerInformation(ProcessorInformation, nullptr, 0, records.data(), size) != 0) records.clear();
  return records;
}

// The mean is cut to whole megahertz before scaling: current clocks of 3000, 3001 and 3001 give
// 9002 / 3 = 3000 MHz, thus 3,000,000,000 Hz. The check for no records also prevents a division by
// zero.
ReportedClocks SummariseClocks(std::span<const ProcessorPowerRecord> records) {
  if (records.empty()) return {};
  std::uint64_t maximum_mhz = 0, total_mhz = 0;
  for (const ProcessorPowerRecord& record : records) {
    maximum_mhz = std::max<std::uint64_t>(maximum_mhz, record.maxMhz);
    total_mhz += record.currentMhz;
  }
  return {maximum_mhz * kHzPerMhz, total_mhz / records.size() * kHzPerMhz};
}

// Records are matched to processors by position: the first record goes to the first processor
// listed, and so on. The shorter of the two lists sets the number of rows.
std::vector<core::LogicalProcessorFrequency> FrequencyRows(std::span<const ProcessorPowerRecord> records,
                                                           const ProcessorGroupCounts& groups,
                                                           const core::Provenance& provenance) {
  const auto hertz = [&](ULONG mhz) -> core::MetricReading {
    if (mhz == 0) return core::MakePendingReading(provenance);
    // The product is 64 bits wide; 5000 MHz in hertz would not fit a ULONG.
    return core::MakeMetricReadingFromDouble(static_cast<double>(mhz * kHzPerMhz), provenance);
  };
  std::vector<core::LogicalProcessorFrequency> rows;
  rows.reserve(records.size());
  for (const auto [group, number] : ListProcessors(groups)) {
    if (rows.size() == records.size()) break;
    const ProcessorPowerRecord& record = records[rows.size()];
    rows.push_back({group, number, hertz(record.currentMhz), hertz(record.maxMhz)});
  }
  return rows;
}

}  // namespace

core::CpuDetails CpuMetadataReader::ReadCpuMetadata(const core::SampleRequest& request, std::int64_t now,
                                                    core::CpuTopology& topology) {
  const core::Provenance provenance = core::MakeProvenance("windows.cpu.metadata", request, now);
  const auto unsupported = core::MakeMetricReadingWithStatus(core::ReadingStatus::kUnsupported, provenance);
  // The sources below use 0 for unknown, so it becomes an unsupported reading instead of a
  // measured zero.
  const auto amount = [&](std::uint64_t value) {
    return value != 0 ? core::MakeMetricReadingFromUnsigned(value, provenance) : core::UnsignedReading(unsupported);
  };
  const auto text = [&](std::string value) { return core::TextReadingOrUnavailable(provenance, std::move(value)); };
  core::CpuDetails cpu;

  const Identification& identification = Identify();
  cpu.processorName = text(identification.name);
  cpu.virtualization = text(identification.virtualizationEnabled ? "Enabled" : "Disabled");
  cpu.virtualMachine = unsupported;
  if (identification.virtualMachine) cpu.virtualMachine = core::MakeReading(*identification.virtualMachine, provenance);

  const ProcessorGroupCounts groups = ReadProcessorGroupCounts();
  const ProcessorTopologyReading& layout = Topology(groups, now);
  cpu.physicalCores = amount(layout.physicalCores);
  cpu.sockets = amount(layout.packages);
  cpu.l1CacheBytes = amount(layout.l1Bytes);
  cpu.l2CacheBytes = amount(layout.l2Bytes);
  cpu.l3CacheBytes = amount(layout.l3Bytes);
  topology.packageMap = layout.packageMap;

  const std::vector<ProcessorPowerRecord> power = ReadProcessorPower();
  const ReportedClocks clocks = SummariseClocks(power);
  // The registry is asked only when the power manager gave no maximum, so its cached value may
  // stay unread for long.
  const std::uint64_t base_hz = clocks.maximumHz != 0 ? clocks.maximumHz : RegistryClockHz(now);
  cpu.baseFrequencyHz = amount(base_hz);
  cpu.currentFrequencyHz = amount(CurrentClockHz(base_hz, ReadPerformancePercent(), clocks.averageHz));
  topology.logicalProcessorFrequencies = FrequencyRows(power, groups, provenance);

  cpu.frequencyDriver = text("Windows processor power management");
  cpu.frequencyGovernor = cpu.powerPreference = text(ReadPowerPlan(topology, provenance));
  return cpu;
}

// The answer is kept for the reader's lifetime, an unknown virtual machine state included, so the
// reference returned stays valid between calls.
const CpuMetadataReader::Identification& CpuMetadataReader::Identify() {
  if (!identification_) {
    // A running monitor hides the firmware's switch, but could not run without it.
    const bool enabled = IsProcessorFeaturePresent(PF_VIRT_FIRMWARE_ENABLED) || IsMonitorPresent(AskProcessor);
    identification_ = Identification{ReadProcessorName(), enabled, IsVirtualMachine(AskProcessor)};
  }
  return *identification_;
}

// A change in the groups forces a new reading at once, while a failed one is repeated only after
// 30 seconds. Groups and retry time are stored even on failure; otherwise each sample would repeat
// the work.
const ProcessorTopologyReading& CpuMetadataReader::Topology(const ProcessorGroupCounts& groups, std::int64_t now) {
  if (groups != topology_groups_ || (!topology_.ok && now >= topology_retry_at_)) {
    topology_ = ReadProcessorTopology(groups);
    topology_groups_ = groups;
    topology_retry_at_ = now + kTopologyRetryNs;
  }
  return topology_;
}

// A missing value is remembered as 0 for the full 300 seconds as well, which spares the registry a
// lookup on every sample.
std::uint64_t CpuMetadataReader::RegistryClockHz(std::int64_t now) {
  if (now >= registry_clock_refresh_at_) {
    const auto key = platform::RegistryKey::Open(HKEY_LOCAL_MACHINE, kFirstProcessorKey);
    registry_clock_hz_ = key.ReadDword(L"~MHz").value_or(0) * kHzPerMhz;
    registry_clock_refresh_at_ = now + kRegistryClockLifetimeNs;
  }
  return registry_clock_hz_;
}

// A counter that could not be added is tried again on the next call. Once added, it stays in the
// same query, so that a collection has the one before it to compare with.
std::optional<double> CpuMetadataReader::ReadPerformancePercent() {
  if (!performance_counter_) {
    performance_counter_ = query_.Add(L"\\Processor Information(_Total)\\% Processor Performance");
  }
  if (!performance_counter_ || query_.Collect() != ERROR_SUCCESS) return std::nullopt;
  return query_.ReadValue(*performance_counter_);
}

}  // namespace zorv::providers
