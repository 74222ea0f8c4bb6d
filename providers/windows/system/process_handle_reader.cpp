#include "providers/windows/system/process_handle_reader.h"

#include <wtsapi32.h>

#include <array>
#include <optional>
#include <string_view>

#include "platform/late_bound.h"
#include "platform/owned.h"
#include "platform/process_identity.h"
#include "platform/system_error.h"
#include "platform/utf.h"
#include "providers/windows/system/process_priority.h"

namespace zorv::providers {
namespace {

using core::Architecture;
using core::ReadingStatus;
using TextFact = CachedFact<std::string>;

ReadingStatus LastErrorStatus() { return platform::Win32ErrorCategory(GetLastError()); }

TextFact AccountName(std::wstring_view domain, std::wstring_view user, std::int64_t now) {
  std::wstring qualified(domain);
  if (!domain.empty()) qualified += L'\\';
  std::string name = platform::ToUtf8(qualified.append(user));
  return name.empty() ? TextFact::Missing(ReadingStatus::kFailed, now) : TextFact::Known(std::move(name));
}

TextFact ReadImagePathFact(HANDLE process, std::int64_t now) {
  std::string path = ReadProcessImagePath(process);
  return path.empty() ? TextFact::Missing(LastErrorStatus(), now) : TextFact::Known(std::move(path));
}

// The raw bytes of the identifier of the process's user; empty on failure, with the thread's last error set.
std::string ReadUserSid(HANDLE process) {
  platform::OwnedHandle token;
  if (!OpenProcessToken(process, TOKEN_QUERY, token.Put())) return {};
  struct {
    TOKEN_USER user;
    char sid[SECURITY_MAX_SID_SIZE];
  } reply{};
  DWORD size = 0;
  if (!GetTokenInformation(token.Get(), TokenUser, &reply, sizeof(reply), &size)) return {};

  const auto offset = reinterpret_cast<std::uintptr_t>(reply.user.User.Sid) - reinterpret_cast<std::uintptr_t>(&reply);
  const auto fits = [&](std::size_t length) {
    return size <= sizeof(reply) && offset <= size && length <= size - offset;
  };
  PSID sid = reply.user.User.Sid;
  if (offset % alignof(SID) != 0 || !fits(offsetof(SID, SubAuthority)) || !IsValidSid(sid) ||
      !fits(GetLengthSid(sid))) {
    SetLastError(ERROR_INVALID_DATA);
    return {};
  }
  return {static_cast<const char*>(sid), GetLengthSid(sid)};
}

TextFact LookUpAccount(std::string sid, std::int64_t now) {
  std::array<wchar_t, 256> user{}, domain{};
  DWORD user_length = user.size(), domain_length = domain.size();
  SID_NAME_USE use{};
  if (!LookupAccountSidW(nullptr, sid.data(), user.data(), &user_length, domain.data(), &domain_length, &use)) {
    return TextFact::Missing(LastErrorStatus(), now);
  }
  return AccountName(domain.data(), user.data(), now);
}

std::wstring QueryWtsSessionText(DWORD session, WTS_INFO_CLASS kind) {
  platform::Owned<wchar_t*, WTSFreeMemory> text;
  DWORD bytes = 0;
  if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session, kind, text.Put(), &bytes) || !text) return {};
  const std::wstring_view all(text.Get(), bytes / sizeof(wchar_t));
  return std::wstring(all.substr(0, all.find(L'\0')));
}

std::optional<TextFact> ReadSessionUserName(HANDLE process, std::int64_t now) {
  DWORD session = 0;
  if (!ProcessIdToSessionId(GetProcessId(process), &session)) return std::nullopt;
  const std::wstring user = QueryWtsSessionText(session, WTSUserName);
  if (user.empty()) return std::nullopt;
  return AccountName(QueryWtsSessionText(session, WTSDomainName), user, now);
}

Architecture ArchitectureOfMachine(USHORT machine) {
  switch (machine) {
    case IMAGE_FILE_MACHINE_I386:
      return Architecture::kX86;
    case IMAGE_FILE_MACHINE_AMD64:
      return Architecture::kX64;
    case IMAGE_FILE_MACHINE_ARM:
    case IMAGE_FILE_MACHINE_ARMNT:
      return Architecture::kArm32;
    case IMAGE_FILE_MACHINE_ARM64:
      return Architecture::kArm64;
    default:
      return Architecture::kUnknown;
  }
}

CachedFact<Architecture> ReadProcessArchitecture(HANDLE process, std::int64_t now) {
  using Fact = CachedFact<Architecture>;
  static const auto kIsWow64Process2 =
      platform::FindSystemExport<BOOL WINAPI(HANDLE, USHORT*, USHORT*)>(L"kernel32.dll", "IsWow64Process2");

  USHORT emulated = IMAGE_FILE_MACHINE_UNKNOWN, native = IMAGE_FILE_MACHINE_UNKNOWN;
  if (kIsWow64Process2 && kIsWow64Process2(process, &emulated, &native)) {
    const Architecture found = ArchitectureOfMachine(emulated != IMAGE_FILE_MACHINE_UNKNOWN ? emulated : native);
    return found == Architecture::kUnknown ? Fact::Missing(ReadingStatus::kUnsupported, now) : Fact::Known(found);
  }
  BOOL is_wow64 = FALSE;
  if (IsWow64Process(process, &is_wow64)) return Fact::Known(is_wow64 ? Architecture::kX86 : Architecture::kX64);
  return Fact::Missing(GetLastError() == ERROR_SUCCESS ? ReadingStatus::kUnsupported : LastErrorStatus(), now);
}

void CopyIdentity(core::ProcessSnapshot& process, const ProcessCacheEntry& known) {
  process.imagePath = known.imagePath.value;
  process.imagePathStatus = known.imagePath.status;
  process.userName = known.userName.value;
  process.userNameStatus = known.userName.status;
  process.architecture = known.architecture.IsKnown() ? known.architecture.value : Architecture::kUnknown;
  process.architectureStatus = known.architecture.status;
}

ProcessCacheEntry AllMissing(ReadingStatus status, std::int64_t now) {
  return {TextFact::Missing(status, now), TextFact::Missing(status, now),
          CachedFact<Architecture>::Missing(status, now)};
}

void MarkHandleBoundFields(core::ProcessSnapshot& process, ReadingStatus status, const core::Provenance& provenance) {
  CopyIdentity(process, AllMissing(status, provenance.timeNs));
  process.priority = core::MakeMetricReadingWithStatus(status, provenance);
}

}  // namespace

std::string ReadProcessImagePath(HANDLE process) {
  for (const DWORD capacity : {1024, 32'768}) {
    std::wstring path(capacity, L'\0');
    DWORD length = capacity;
    if (QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
      path.resize(length);
      SetLastError(ERROR_INVALID_DATA);  // the reason, should the path not convert
      return platform::ToUtf8(path);
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
  }
  return {};
}

bool ProcessHandleReader::ApplyProcessHandleOverlay(ProcessInventoryResult& inventory,
                                                    const core::SampleRequest& request, std::int64_t now) {
  const core::Provenance provenance = core::MakeProvenance("win.proc.handle", request, now);
  for (ProcessInventoryEntry& entry : inventory.entries) {
    if (request.stopToken.stop_requested()) return false;
    Overlay(entry.snapshot, provenance, now);
  }
  return true;
}

void ProcessHandleReader::Overlay(core::ProcessSnapshot& process, const core::Provenance& provenance,
                                  std::int64_t now) {
  if (process.key.pid == 0) return MarkHandleBoundFields(process, ReadingStatus::kNotApplicable, provenance);
  if (const ProcessCacheEntry& known = cache_.LookupProcessCacheEntry(process.key); known.IsOutOfReach(now)) {
    return MarkHandleBoundFields(process, known.imagePath.status, provenance);
  }

  const platform::VerifiedProcess opened = platform::OpenVerifiedProcess(process.key);
  if (opened.outcome == platform::OpenOutcome::kOpenFailed) {
    const ReadingStatus status = platform::Win32ErrorCategory(opened.error);
    cache_.StoreProcessCacheEntry(process.key, AllMissing(status, now));
    return MarkHandleBoundFields(process, status, provenance);
  }
  if (!opened) return MarkHandleBoundFields(process, ReadingStatus::kFailed, provenance);

  FillIdentity(process, opened.handle.Get(), now);
  if (const DWORD priority_class = GetPriorityClass(opened.handle.Get())) {
    process.priority = core::MakeIntReading(PriorityLevelFromClass(priority_class), provenance);
  } else {
    process.priority = core::MakeMetricReadingWithStatus(LastErrorStatus(), provenance);
  }
}

void ProcessHandleReader::FillIdentity(core::ProcessSnapshot& process, HANDLE handle, std::int64_t now) {
  const ProcessCacheEntry& known = cache_.LookupProcessCacheEntry(process.key);
  if (known.IsUsable(now)) return CopyIdentity(process, known);

  ProcessCacheEntry entry = known;
  if (!entry.imagePath.IsUsable(now)) entry.imagePath = ReadImagePathFact(handle, now);
  if (!entry.userName.IsUsable(now)) entry.userName = ReadUserName(handle, now);
  if (!entry.architecture.IsUsable(now)) entry.architecture = ReadProcessArchitecture(handle, now);
  CopyIdentity(process, entry);
  cache_.StoreProcessCacheEntry(process.key, std::move(entry));
}

TextFact ProcessHandleReader::ReadUserName(HANDLE process, std::int64_t now) {
  TextFact from_token = ReadTokenUserName(process, now);
  if (from_token.IsKnown()) return from_token;
  return ReadSessionUserName(process, now).value_or(from_token);
}

TextFact ProcessHandleReader::ReadTokenUserName(HANDLE process, std::int64_t now) {
  const std::string sid = ReadUserSid(process);
  if (sid.empty()) return TextFact::Missing(LastErrorStatus(), now);
  // A lookup may have to ask a domain controller.
  TextFact name = cache_.LookupSidName(sid);
  if (!name.IsUsable(now)) {
    name = LookUpAccount(sid, now);
    cache_.StoreSidName(sid, name);
  }
  return name;
}

}  // namespace zorv::providers
