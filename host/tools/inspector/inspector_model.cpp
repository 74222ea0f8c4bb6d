#include "host/tools/inspector/inspector_model.h"

#include <algorithm>

#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/account_name.h"

namespace zorv::host {
namespace {

using core::DetailsListStatus;
using core::OpenResourceKind;

std::wstring AccountText(const InspectedProcess& process) {
  return Utf8ToWide(DisplayAccountName(process.record->userName, process.fullAccountName));
}

std::wstring StatusText(const InspectedProcess& process) {
  if (!process.record) return TranslateText(L"No longer running");
  return process.exited ? TranslateText(L"Exited") : ProcessStateText(process.record->state);
}

// Empty for a process without a parent.
std::wstring ParentText(const InspectedProcess& process) {
  if (process.parent) return Utf8ToWide(process.parent->name) + L" (" + FormatCount(process.parent->key.pid) + L')';
  const core::ProcessSnapshot& record = *process.record;
  if (record.parentKey) return FormatCount(record.parentKey->pid);
  return record.parentProcessId != 0 ? FormatCount(record.parentProcessId) : L"";
}

std::size_t CountOf(const core::ProcessOpenResources& details, OpenResourceKind kind) {
  return std::ranges::count(details.resources, kind, &core::OpenResourceEntry::kind);
}

std::string QuoteArgumentIfNeeded(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\f\r\"") == argument.npos) return argument;
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::wstring InspectorHeaderLine(const InspectedProcess& process) {
  std::vector<std::wstring> parts{FormatPlaceholders(L"PID %1", {FormatCount(process.key.pid)})};
  if (process.record && process.record->userNameStatus == core::ReadingStatus::kValue) {
    parts.push_back(AccountText(process));
  }
  parts.push_back(StatusText(process));
  return JoinTexts(parts, L"  •  ");
}

InspectorRows BuildInspectorProperties(const InspectedProcess& process) {
  const core::ProcessSnapshot& record = *process.record;
  InspectorRows rows;
  const auto add = [&rows](const wchar_t* english, std::wstring value) {
    rows.push_back({TranslateText(english), std::move(value)});
  };
  add(N_(L"PID"), FormatCount(record.key.pid));
  if (std::wstring parent = ParentText(process); !parent.empty()) add(N_(L"Parent"), std::move(parent));
  if (record.sessionId) add(N_(L"Session"), FormatCount(*record.sessionId));
  add(N_(L"User"), ApplyReadingStatus(AccountText(process), record.userNameStatus));
  add(N_(L"Status"), StatusText(process));
  add(N_(L"Architecture"),
      ApplyReadingStatus(Utf8ToWide(core::ArchitectureName(record.architecture)), record.architectureStatus));
  add(N_(L"Image path"), ApplyReadingStatus(Utf8ToWide(record.imagePath), record.imagePathStatus));
  // A process always has a thread, so 0 is the fallback's count that nobody took.
  add(N_(L"Threads"), record.threadCount != 0 ? FormatCount(record.threadCount) : kDash);
  add(N_(L"CPU"), FormatReadingPercent(record.cpuPercent));
  add(N_(L"CPU time"), FormatReadingElapsed(record.cpuTime));
  add(N_(L"Kernel time"), FormatReadingElapsed(record.kernelTime));
  add(N_(L"User time"), FormatReadingElapsed(record.userTime));
  add(N_(L"Working set"), FormatReadingBytes(record.workingSet));
  add(N_(L"Peak working set"), FormatReadingBytes(record.peakWorkingSet));
  add(N_(L"Private memory"), FormatReadingBytes(record.privateBytes));
  add(N_(L"Commit size"), FormatReadingBytes(record.commitBytes));
  add(N_(L"Page faults"), FormatReadingCount(record.pageFaults));
  add(N_(L"Handles"), FormatReadingCount(record.handleCount));
  add(N_(L"Disk read"), FormatReadingByteRate(record.diskReadRate));
  add(N_(L"Disk write"), FormatReadingByteRate(record.diskWriteRate));
  add(N_(L"I/O read"), FormatReadingBytes(record.readBytes));
  add(N_(L"I/O write"), FormatReadingBytes(record.writeBytes));
  add(N_(L"GPU"), FormatReadingPercent(record.gpuPercent));
  add(N_(L"Priority"), FormatReadingInt(record.priority));
  add(N_(L"Base priority"), FormatReadingInt(record.basePriority));
  return rows;
}

std::wstring OpenResourcesStatusText(DetailsListStatus status) {
  if (status == DetailsListStatus::kAccessDenied) return TranslateText(L"Access denied");
  return status == DetailsListStatus::kRead ? TranslateText(L"None") : TranslateText(L"Unavailable");
}

InspectorRows BuildOpenResourceRows(const core::ProcessOpenResources& details) {
  InspectorRows rows;
  if (details.resourceStatus != DetailsListStatus::kRead) return rows;
  const std::wstring file = TranslateText(L"Open file"), key = TranslateText(L"Registry key");
  for (const core::OpenResourceEntry& entry : details.resources) {
    if (entry.kind == OpenResourceKind::kFile) rows.push_back({file, Utf8ToWide(entry.name)});
    if (entry.kind == OpenResourceKind::kRegistryKey) rows.push_back({key, Utf8ToWide(entry.name)});
  }
  if (const std::size_t pipes = CountOf(details, OpenResourceKind::kPipeOrSocket); pipes > 0) {
    rows.push_back({TranslateText(L"Pipes / sockets"), FormatPlaceholders(L"%1 open", {FormatCount(pipes)})});
  }
  return rows;
}

std::wstring OpenResourcesSummary(const core::ProcessOpenResources& details) {
  if (details.resourceStatus != DetailsListStatus::kRead) {
    return FormatPlaceholders(L"Open resources: %1", {OpenResourcesStatusText(details.resourceStatus)});
  }
  const auto count = [&](OpenResourceKind kind) { return FormatCount(CountOf(details, kind)); };
  return FormatPlaceholders(
      L"Open resources: %1 files, %2 keys, %3 pipes/sockets",
      {count(OpenResourceKind::kFile), count(OpenResourceKind::kRegistryKey), count(OpenResourceKind::kPipeOrSocket)});
}

std::string JoinCommandLineArguments(std::span<const std::string> arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += QuoteArgumentIfNeeded(argument);
  }
  return line;
}

std::wstring CommandLineText(const core::ProcessOpenResources& details) {
  if (details.argumentStatus != DetailsListStatus::kRead || details.arguments.empty()) {
    return OpenResourcesStatusText(details.argumentStatus);
  }
  return Utf8ToWide(JoinCommandLineArguments(details.arguments));
}

InspectorRow SplitEnvironmentEntry(std::string_view entry) {
  // The current folder of a drive is kept under a name such as "=C:".
  const std::size_t equals = entry.find('=', 1);
  if (equals == entry.npos) return {Utf8ToWide(entry), {}};
  return {Utf8ToWide(entry.substr(0, equals)), Utf8ToWide(entry.substr(equals + 1))};
}

InspectorRows BuildEnvironmentRows(const core::ProcessOpenResources& details, const SearchText& filter) {
  if (details.environmentStatus != DetailsListStatus::kRead) {
    return {{OpenResourcesStatusText(details.environmentStatus), {}}};
  }
  InspectorRows rows;
  for (const std::string& entry : details.environment) {
    InspectorRow row = SplitEnvironmentEntry(entry);
    if (filter.MatchesAny(row.name, row.value)) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace zorv::host
