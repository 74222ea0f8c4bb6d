#include "providers/windows/system/process_details.h"

#include <windows.h>

#include <bit>
#include <functional>
#include <optional>
#include <span>

#include "platform/environment.h"
#include "platform/grow_buffer.h"
#include "platform/nt.h"
#include "platform/process_identity.h"
#include "platform/utf.h"
#include "providers/windows/system/handle_name_queries.h"
#include "providers/windows/system/process_detail_records.h"

namespace zorv::providers {
namespace {

using core::DetailsListStatus;
using core::OpenResourceKind;
using core::ProcessOpenResources;
using platform::NtQueryHandleCall;
using platform::NtSuccess;

constexpr ULONG kProcessBasicInformation = 0, kProcessCommandLineInformation = 60;
constexpr ULONG kObjectNameInformation = 1, kObjectTypeInformation = 2;
constexpr ULONG kSystemExtendedHandleInformation = 64;
constexpr ULONG kMaximumCommandLineBytes = 256 << 10;
constexpr std::size_t kMaximumDuplicates = 8192, kMaximumResources = 512;
// A local file is named in microseconds; one that takes this long waits behind a call that may never return.
constexpr std::chrono::milliseconds kNamePatience{100};

// As much of PROCESS_BASIC_INFORMATION, PEB and RTL_USER_PROCESS_PARAMETERS as is needed.
struct BasicInformation {
  std::uint64_t exitStatus, pebAddress, unused[4];
};
struct EnvironmentBlockHead {
  std::uint64_t unused[4], parametersAddress;
};
struct ProcessParameters {
  std::uint64_t unused[14];
  CountedString commandLine;
  std::uint64_t environmentAddress;
};
static_assert(sizeof(BasicInformation) == 48 && sizeof(ProcessParameters) == 136);

DetailsListStatus StatusForError(DWORD error) {
  return error == ERROR_ACCESS_DENIED ? DetailsListStatus::kAccessDenied : DetailsListStatus::kUnavailable;
}

bool ReadMemory(HANDLE process, std::uint64_t address, std::span<std::byte> piece) {
  SIZE_T read = 0;
  return ReadProcessMemory(process, std::bit_cast<const void*>(address), piece.data(), piece.size(), &read) &&
         read == piece.size();
}

template <typename Record>
std::optional<Record> ReadRecord(HANDLE process, std::uint64_t address) {
  Record record{};
  if (address == 0 || !ReadMemory(process, address, std::as_writable_bytes(std::span(&record, 1)))) return std::nullopt;
  return record;
}

// For the queries whose reply begins with a counted string. Empty on failure.
std::u16string QueryText(NtQueryHandleCall* query, HANDLE handle, ULONG kind, ULONG capacity) {
  std::vector<std::byte> reply(capacity);
  ULONG size = 0;
  if (!NtSuccess(query(handle, kind, reply.data(), capacity, &size)) || size > capacity) return {};
  return LeadingText(std::span(reply).first(size));
}

// Needs no right to read the process's memory, but older systems do not offer it.
std::u16string QueryCommandLine(NtQueryHandleCall* query, HANDLE process) {
  ULONG size = 0;
  query(process, kProcessCommandLineInformation, nullptr, 0, &size);
  if (size < sizeof(CountedString) || size > kMaximumCommandLineBytes) return {};
  return QueryText(query, process, kProcessCommandLineInformation, size);
}

std::optional<ProcessParameters> ReadProcessParameters(NtQueryHandleCall* query, HANDLE process) {
  BasicInformation basic{};
  if (!NtSuccess(query(process, kProcessBasicInformation, &basic, sizeof(basic), nullptr))) return std::nullopt;
  const auto head = ReadRecord<EnvironmentBlockHead>(process, basic.pebAddress);
  return head ? ReadRecord<ProcessParameters>(process, head->parametersAddress) : std::nullopt;
}

std::u16string ReadRemoteText(HANDLE process, const CountedString& remote) {
  std::u16string text(remote.bytes / sizeof(char16_t), u'\0');
  return ReadMemory(process, remote.address, std::as_writable_bytes(std::span(text))) ? text : u"";
}

void StoreArguments(const std::u16string& command_line, ProcessOpenResources& details) {
  // Given an empty line, Windows would answer with this program's own path.
  if (command_line.empty() || command_line.front() == u'\0') return;
  const std::wstring wide(command_line.begin(), command_line.end());
  for (const std::wstring& argument : platform::SplitCommandLine(wide.c_str())) {
    details.arguments.push_back(platform::ToUtf8(argument));
  }
  if (!details.arguments.empty()) details.argumentStatus = DetailsListStatus::kRead;
}

void ReadProcessCommandLine(HANDLE process, ProcessOpenResources& details) {
  const auto query = platform::FindNtExport<NtQueryHandleCall>("NtQueryInformationProcess");
  if (!query) return;
  StoreArguments(QueryCommandLine(query, process), details);

  const auto parameters = ReadProcessParameters(query, process);
  if (!parameters) return;
  if (details.arguments.empty()) StoreArguments(ReadRemoteText(process, parameters->commandLine), details);
  if (auto environment = ReadEnvironmentBlock(std::bind_front(ReadMemory, process), parameters->environmentAddress)) {
    details.environment = std::move(*environment);
    details.environmentStatus = DetailsListStatus::kRead;
  }
}

// Empty on failure.
std::vector<std::byte> QueryExtendedHandleTable() {
  const auto query = platform::ResolveNtQuerySystemInformation();
  if (!query) return {};
  std::vector<std::byte> table;
  platform::NtStatus status = 0;
  platform::GrowAndRetry(table, {.initial = 1 << 20, .maximum = 64 << 20}, [&](auto& buffer) -> platform::NeededSize {
    ULONG needed = 0;
    status = query(kSystemExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    return status == platform::kStatusInfoLengthMismatch ? platform::NeededSize(needed) : std::nullopt;
  });
  if (!NtSuccess(status)) return {};
  return table;
}

}  // namespace

std::string GetHandleFinalPath(HANDLE file) {
  std::wstring path;
  DWORD length = 0;
  const bool fits = platform::GrowAndRetry(path, {.initial = 1024, .maximum = 65'536}, [&](std::wstring& buffer) {
    length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    return length >= buffer.size() ? platform::NeededSize(length) : std::nullopt;
  });
  path.resize(fits ? length : 0);

  constexpr std::wstring_view kLongPrefix = LR"(\\?\)", kLongNetworkPrefix = LR"(\\?\UNC\)";
  if (path.starts_with(kLongNetworkPrefix)) path.replace(0, kLongNetworkPrefix.size(), LR"(\\)");
  if (path.starts_with(kLongPrefix)) path.erase(0, kLongPrefix.size());
  return platform::ToUtf8(path);
}

namespace {

// What is needed to describe the handles of one process.
struct HandleReader {
  NtQueryHandleCall* queryObject;
  FileNameQuery* nameFile;
  HandleNameQueries names{kNamePatience};
};

// The name is empty for what is not worth listing.
core::OpenResourceEntry DescribeHandle(platform::OwnedHandle duplicate, const HandleId& id, HandleReader& reader) {
  constexpr ULONG kTypeReplyBytes = 1024, kNameReplyBytes = 2048;
  const HANDLE handle = duplicate.Get();
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_DISK) {
    // A query given up on keeps the duplicate open until it returns.
    const auto file = std::make_shared<platform::OwnedHandle>(std::move(duplicate));
    const auto name = reader.names.AskName(id, [file, name_file = reader.nameFile] { return name_file(file->Get()); });
    return {name.value_or(""), OpenResourceKind::kFile};
  }
  // Asking a pipe for its name blocks for as long as its owner waits on it.
  if (type == FILE_TYPE_PIPE) return {"Named pipe or socket", OpenResourceKind::kPipeOrSocket};
  NtQueryHandleCall* const query_object = reader.queryObject;
  if (!query_object || QueryText(query_object, handle, kObjectTypeInformation, kTypeReplyBytes) != u"Key") return {};
  return {platform::ToUtf8(QueryText(query_object, handle, kObjectNameInformation, kNameReplyBytes)),
          OpenResourceKind::kRegistryKey};
}

void ListProcessHandles(const core::ProcessKey& key, FileNameQuery* name_file, ProcessOpenResources& details) {
  const platform::VerifiedProcess process = platform::OpenVerifiedProcess(key, PROCESS_DUP_HANDLE);
  details.resourceStatus = StatusForError(process.error);
  if (!process) return;
  const std::vector<std::byte> table = QueryExtendedHandleTable();
  if (table.empty()) return;

  HandleReader reader{platform::FindNtExport<NtQueryHandleCall>("NtQueryObject"), name_file};
  std::size_t duplicates = 0;
  for (const std::uint64_t value : HandleValuesOfProcess(table, key.pid)) {
    if (duplicates >= kMaximumDuplicates || details.resources.size() >= kMaximumResources) break;
    platform::OwnedHandle duplicate;
    if (!DuplicateHandle(process.handle.Get(), std::bit_cast<HANDLE>(value), GetCurrentProcess(), duplicate.Put(), 0,
                         FALSE, DUPLICATE_SAME_ACCESS)) {
      continue;
    }
    ++duplicates;
    core::OpenResourceEntry resource = DescribeHandle(std::move(duplicate), {key, value}, reader);
    if (!resource.name.empty()) details.resources.push_back(std::move(resource));
  }
  details.resourceStatus = DetailsListStatus::kRead;
}

bool HasExited(HANDLE process) {
  DWORD exit_code = STILL_ACTIVE;
  return GetExitCodeProcess(process, &exit_code) && exit_code != STILL_ACTIVE;
}

}  // namespace

ProcessOpenResources ReadProcessDetails(const core::ProcessKey& key, FileNameQuery* name_file) {
  ProcessOpenResources details;
  platform::VerifiedProcess process = platform::OpenVerifiedProcess(key, PROCESS_VM_READ);
  if (process.outcome == platform::OpenOutcome::kOpenFailed) {
    process = platform::OpenVerifiedProcess(key);
    details.argumentStatus = details.environmentStatus = DetailsListStatus::kAccessDenied;
  }
  if (!process) {
    const DetailsListStatus status = StatusForError(process.error);
    return {.argumentStatus = status, .environmentStatus = status, .resourceStatus = status};
  }

  ReadProcessCommandLine(process.handle.Get(), details);
  ListProcessHandles(key, name_file, details);
  // The handle has kept the id from being reused, but what was read of a dying process may be partial.
  if (HasExited(process.handle.Get())) return {};
  return details;
}

}  // namespace zorv::providers
