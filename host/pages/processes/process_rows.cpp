#include "host/pages/processes/process_rows.h"

#include <algorithm>
#include <utility>

#include "core/model/reused_list.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/account_name.h"
#include "host/shell/followed_mark.h"

namespace zorv::host {
namespace {

using namespace process_column;
using core::ProcessSnapshot;
using core::ProcessState;
using Members = std::span<const ProcessSnapshot* const>;

constexpr double kFullPercent = 100;

struct Section {
  const wchar_t* key;
  const wchar_t* title;
};

// In the order of ProcessOutline.
constexpr Section kSections[] = {
    {L"process-section-apps", N_(L"Apps")},
    {L"process-section-background", N_(L"Background processes")},
    {L"process-section-windows", N_(L"Windows processes")},
};

void SetFigure(DisplayRow& row, Index column, std::wstring text, std::optional<double> value) {
  row.cells[column] = std::move(text);
  row.sortValues[column] = value;
}

template <typename T, typename Format>
void SetReading(DisplayRow& row, Index column, const core::Reading<T>& reading, Format format) {
  SetFigure(row, column, format(reading), core::ReadingNumber(reading));
}

// The Toolhelp fallback counts no threads, and leaves 0.
void SetThreads(DisplayRow& row, std::uint64_t count) {
  const bool known = count != 0;
  SetFigure(row, kThreads, known ? FormatCount(count) : kDash, known ? std::optional<double>(count) : std::nullopt);
}

// Without a total, the cell says why the row's own process has no figure.
template <typename Format>
void SetTotal(DisplayRow& row, Index column, std::optional<double> total, Format format, core::ReadingStatus status) {
  SetFigure(row, column, total ? format(*total) : ReadingStatusText(status), total);
}

// Nothing when no member has a value.
template <typename Value>
std::optional<double> Sum(Members members, Value value_of) {
  std::optional<double> sum;
  for (const ProcessSnapshot* member : members) {
    if (const std::optional<double> value = value_of(*member)) sum = sum.value_or(0) + *value;
  }
  return sum;
}

template <typename T>
std::optional<double> SumReadings(Members members, core::Reading<T> ProcessSnapshot::* reading) {
  return Sum(members, [reading](const ProcessSnapshot& member) { return core::ReadingNumber(member.*reading); });
}

std::optional<double> Within(std::optional<double> value, double highest) {
  return value ? std::optional(std::clamp(*value, 0.0, highest)) : std::nullopt;
}

ProcessState WorstState(const ProcessSnapshot& process, Members members) {
  for (const ProcessState state : {ProcessState::kNotResponding, ProcessState::kSuspended}) {
    if (std::ranges::count(members, state, &ProcessSnapshot::state) != 0) return state;
  }
  return process.state;
}

// A smoothed value never stands in for a reading that is missing.
std::optional<double> ProcessCpuValue(const ProcessSnapshot& process, const ProcessRowContext& context) {
  const std::optional<double> measured = core::ReadingValue(process.cpuPercent);
  return measured ? std::optional(context.smoothedCpu(process.key).value_or(*measured)) : std::nullopt;
}

void SetOwnFigures(DisplayRow& row, const ProcessSnapshot& process, const ProcessRowContext& context) {
  const std::optional<double> cpu = ProcessCpuValue(process, context);
  SetFigure(row, kCpu, cpu ? FormatPercent(*cpu) : FormatReadingPercent(process.cpuPercent), cpu);
  SetFigure(row, kMemory, FormatReadingBytesOrShare(process.workingSet, context.physicalMemory, context.memoryAsShare),
            core::ReadingNumber(process.workingSet));
  SetReading(row, kDiskRead, process.diskReadRate, FormatReadingByteRate);
  SetReading(row, kDiskWrite, process.diskWriteRate, FormatReadingByteRate);
  SetThreads(row, process.threadCount);
  SetReading(row, kGpu, process.gpuPercent, FormatReadingPercent);
  SetReading(row, kPeakMemory, process.peakWorkingSet, FormatReadingBytes);
  SetReading(row, kCpuTime, process.cpuTime, FormatReadingElapsed);
  SetReading(row, kPageFaults, process.pageFaults, FormatReadingCount);
  SetReading(row, kHandles, process.handleCount, FormatReadingCount);
  SetReading(row, kPriority, process.priority, FormatReadingInt);
  row.cells[kArchitecture] =
      ApplyReadingStatus(Utf8ToWide(core::ArchitectureName(process.architecture)), process.architectureStatus);
}

void SetTotalFigures(DisplayRow& row, const ProcessSnapshot& process, Members members,
                     const ProcessRowContext& context) {
  const auto cpu = Sum(members, [&](const ProcessSnapshot& member) { return ProcessCpuValue(member, context); });
  SetTotal(row, kCpu, Within(cpu, kFullPercent * std::max(1.0, context.cpuScaleFactor)), FormatPercent,
           process.cpuPercent.status);

  const double physical = context.memoryAsShare ? core::ReadingNumber(context.physicalMemory).value_or(0) : 0;
  const auto format_memory = [physical](double bytes) {
    return physical > 0 ? FormatPercent(bytes / physical * kFullPercent) : FormatBytes(bytes);
  };
  SetTotal(row, kMemory, SumReadings(members, &ProcessSnapshot::workingSet), format_memory, process.workingSet.status);

  SetTotal(row, kDiskRead, SumReadings(members, &ProcessSnapshot::diskReadRate), FormatByteRate,
           process.diskReadRate.status);
  SetTotal(row, kDiskWrite, SumReadings(members, &ProcessSnapshot::diskWriteRate), FormatByteRate,
           process.diskWriteRate.status);
  SetTotal(row, kGpu, Within(SumReadings(members, &ProcessSnapshot::gpuPercent), kFullPercent), FormatPercent,
           process.gpuPercent.status);

  std::uint64_t threads = 0;
  for (const ProcessSnapshot* member : members) threads += member->threadCount;
  SetThreads(row, threads);
}

void IdentifyAppGroup(DisplayRow& row, const OutlineEntry& group) {
  row.key = L"process-app-group:" + AppGroupKey(*group.process);
  row.cells[kName] = Utf8ToWide(AppGroupName(*group.process));
  // An action on an app takes in all its processes; one on a collapsed branch only the process at its top.
  for (const ProcessSnapshot* member : group.totalled) row.processes.push_back(member->key);
}

// Into the cell's own buffer, which the row brought from an earlier refresh.
void WriteText(std::wstring& cell, std::string_view text, core::ReadingStatus status = core::ReadingStatus::kValue) {
  if (core::StatusIsCurrent(status)) {
    cell.clear();
    AppendUtf8ToWide(cell, text);
  } else {
    cell = ApplyReadingStatus(Utf8ToWide(text), status);
  }
}

void IdentifyProcess(DisplayRow& row, const ProcessSnapshot& process, bool full_account_name) {
  WriteProcessRowKey(process.key, row.key);
  WriteText(row.cells[kName], process.name);
  WriteText(row.cells[kUserName], DisplayAccountName(process.userName, full_account_name), process.userNameStatus);
  WriteText(row.cells[kCommand], process.imagePath, process.imagePathStatus);
}

void BuildProcessRow(DisplayRow& row, const OutlineEntry& entry, const ProcessRowContext& context) {
  const ProcessSnapshot& process = *entry.process;
  row.cells.resize(kCount);
  row.sortValues.resize(kCount);
  row.process = process.key;
  row.icon = context.icon(process);
  row.depth = entry.depth;
  row.hasChildren = entry.hasChildren;
  row.expanded = entry.expanded;
  row.exited = entry.kind == OutlineKind::kExited;
  if (row.exited) row.exitedAtTick = context.exitTick(process.key);

  if (entry.kind == OutlineKind::kAppGroup) {
    IdentifyAppGroup(row, entry);
  } else {
    IdentifyProcess(row, process, context.fullAccountNames);
  }
  if (process.key == context.followed) row.cells[kName].insert(0, kFollowedMark);
  SetFigure(row, kPid, FormatCount(process.key.pid), process.key.pid);
  row.cells[kStatus] = row.exited ? TranslateText(L"Exited") : ProcessStateText(WorstState(process, entry.totalled));

  if (entry.totalled.empty()) {
    SetOwnFigures(row, process, context);
  } else {
    SetTotalFigures(row, process, entry.totalled, context);
  }
  row.cpuText = row.cells[kCpu];
  row.memoryText = row.cells[kMemory];
}

// A row of an earlier refresh, emptied but for the buffers of its texts.
DisplayRow Recycled(DisplayRow&& old) {
  DisplayRow row{.key = std::move(old.key),
                 .cells = std::move(old.cells),
                 .processes = std::move(old.processes),
                 .sortValues = std::move(old.sortValues),
                 .cpuText = std::move(old.cpuText),
                 .memoryText = std::move(old.memoryText)};
  row.key.clear();
  row.cells.resize(kCount);
  for (std::wstring& cell : row.cells) cell.clear();
  row.processes.clear();
  row.sortValues.assign(kCount, std::nullopt);
  return row;
}

DisplayRow BuildSectionRow(const Section& section, std::span<const OutlineEntry> entries) {
  DisplayRow row{.key = section.key, .cells = std::vector<std::wstring>(kCount), .isSectionHeader = true};
  const auto top_level = std::ranges::count(entries, 0, &OutlineEntry::depth);
  row.cells[kName] = TranslateText(section.title) + L" (" + FormatInt(top_level) + L')';
  return row;
}

}  // namespace

std::span<const TableColumn> ProcessColumns() {
  using enum ColumnFormat;
  static const TableColumn kColumns[kCount] = {
      {N_(L"Name"), 165, kText},         {N_(L"PID"), 50, kNumber},       {N_(L"Status"), 105, kText},
      {N_(L"User name"), 85, kText},     {N_(L"CPU"), 105, kHeat},        {N_(L"Memory"), 90, kHeat},
      {N_(L"Disk read"), 90, kHeat},     {N_(L"Disk write"), 90, kHeat},  {N_(L"Threads"), 55, kNumber},
      {N_(L"GPU"), 112, kHeat},          {N_(L"Peak memory"), 90, kHeat}, {N_(L"CPU time"), 75, kNumber},
      {N_(L"Page faults"), 75, kNumber}, {N_(L"Handles"), 60, kNumber},   {N_(L"Priority"), 70, kNumber},
      {N_(L"Architecture"), 70, kText},  {N_(L"Command"), 135, kText},
  };
  return kColumns;
}

std::vector<DisplayRow> BuildProcessRows(const ProcessOutline& outline, const ProcessRowContext& context,
                                         std::vector<DisplayRow> reused) {
  std::size_t count = 0;
  for (const auto& entries : outline) count += entries.empty() ? 0 : 1 + entries.size();
  std::vector<DisplayRow> rows = core::KeepForReuse(std::move(reused), count);
  rows.resize(count);
  auto row = rows.begin();
  for (std::size_t section = 0; section < outline.size(); ++section) {
    if (!outline[section].empty()) *row++ = BuildSectionRow(kSections[section], outline[section]);
    for (const OutlineEntry& entry : outline[section]) {
      *row = Recycled(std::move(*row));
      BuildProcessRow(*row++, entry, context);
    }
  }
  return rows;
}

}  // namespace zorv::host
