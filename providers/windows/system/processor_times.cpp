#include "providers/windows/system/processor_times.h"

#include <windows.h>

#include <algorithm>
#include <numeric>
#include <span>

#include "platform/nt.h"
#include "platform/process_identity.h"
#include "providers/windows/system/processor_layout.h"

namespace zorv::providers {
namespace {

constexpr ULONG kSystemProcessorPerformanceInformation = 8;
constexpr std::uint32_t kMaximumProcessorsInGroup = 64;
constexpr std::size_t kMaximumProcessors = 65'536;

struct ProcessorPerformanceRecord {
  std::int64_t idle, kernel, user;
  std::int64_t unused[3];
};
static_assert(sizeof(ProcessorPerformanceRecord) == 48);

using Records = std::span<ProcessorPerformanceRecord>;

bool FilledAll(platform::NtStatus status, ULONG returned, Records records) {
  return platform::NtSuccess(status) && (returned == 0 || returned == records.size_bytes());
}

bool QueryEachGroup(const ProcessorGroupCounts& groups, Records records) {
  static const auto kQuery =
      platform::FindNtExport<platform::NtStatus NTAPI(ULONG, void*, ULONG, void*, ULONG, ULONG*)>(
          "NtQuerySystemInformationEx");
  if (!kQuery) return false;
  for (std::size_t index = 0; index < groups.size(); ++index) {
    auto group = static_cast<USHORT>(index);
    const Records slice = records.first(groups[index]);
    ULONG returned = 0;
    const platform::NtStatus status = kQuery(kSystemProcessorPerformanceInformation, &group, sizeof(group),
                                             slice.data(), static_cast<ULONG>(slice.size_bytes()), &returned);
    if (!FilledAll(status, returned, slice)) return false;
    records = records.subspan(slice.size());
  }
  return true;
}

bool QueryProcessorPerformance(const ProcessorGroupCounts& groups, Records records) {
  static const auto kQuery = platform::ResolveNtQuerySystemInformation();
  if (!kQuery) return false;
  if (QueryEachGroup(groups, records)) return true;
  // The older call sees only the calling thread's group.
  if (groups.size() != 1) return false;
  ULONG returned = 0;
  const platform::NtStatus status = kQuery(kSystemProcessorPerformanceInformation, records.data(),
                                           static_cast<ULONG>(records.size_bytes()), &returned);
  return FilledAll(status, returned, records);
}

bool ArePlausible(const ProcessorGroupCounts& groups) {
  const auto fits_group = [](std::uint32_t count) { return count >= 1 && count <= kMaximumProcessorsInGroup; };
  return !groups.empty() && std::ranges::all_of(groups, fits_group) &&
         std::accumulate(groups.begin(), groups.end(), std::size_t{0}) <= kMaximumProcessors;
}

std::optional<std::uint32_t> ReadNumaNode(ProcessorNumber processor) {
  PROCESSOR_NUMBER number{processor.group, static_cast<BYTE>(processor.number)};
  USHORT node = 0;
  if (!GetNumaProcessorNodeEx(&number, &node) || node == MAXWORD) return std::nullopt;
  return node;
}

}  // namespace

SystemTimes ReadSystemTimes() {
  using platform::FileTimeTicks;
  FILETIME idle{}, kernel{}, user{};
  if (!GetSystemTimes(&idle, &kernel, &user)) return {};
  return {{FileTimeTicks(idle), FileTimeTicks(kernel), FileTimeTicks(user)}, true};
}

LogicalProcessorTimesReading ProcessorTimesReader::ReadLogicalProcessorTimes() {
  const ProcessorGroupCounts groups = ReadProcessorGroupCounts();
  if (!ArePlausible(groups)) return {};
  std::vector<LogicalProcessorTimes> rows = BuildLogicalProcessorRows(groups);
  std::vector<ProcessorPerformanceRecord> records(rows.size());
  if (!QueryProcessorPerformance(groups, records)) return {};

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ProcessorPerformanceRecord& record = records[i];
    if (std::min({record.idle, record.kernel, record.user}) < 0) return {};
    rows[i].times = {static_cast<std::uint64_t>(record.idle), static_cast<std::uint64_t>(record.kernel),
                     static_cast<std::uint64_t>(record.user)};
  }
  return {std::move(rows), true};
}

std::vector<LogicalProcessorTimes> ProcessorTimesReader::BuildLogicalProcessorRows(const ProcessorGroupCounts& groups) {
  if (groups == cached_groups_) return cached_rows_;

  const std::optional<ProcessorClassMap> classes = ReadEfficiencyClasses();
  bool all_known = classes.has_value();
  std::vector<LogicalProcessorTimes> rows;
  for (const ProcessorNumber processor : ListProcessors(groups)) {
    rows.push_back({processor.group, processor.number, ReadNumaNode(processor)});
    if (classes && classes->contains(processor)) rows.back().processorClass = classes->at(processor);
    all_known = all_known && rows.back().numaNode;
  }
  if (all_known) {
    cached_groups_ = groups;
    cached_rows_ = rows;
  }
  return rows;
}

}  // namespace zorv::providers
