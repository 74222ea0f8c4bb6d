#include "providers/windows/inventory/srum_workspace.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <bit>
#include <cstdint>

#include "platform/owned.h"
#include "platform/paths.h"

namespace zorv::providers {
namespace {

using platform::JoinPath;
using platform::OwnedHandle;
using OwnedDescriptor = platform::OwnedLocal<PSECURITY_DESCRIPTOR>;

constexpr wchar_t kNamePrefix[] = L"ZorvSrumScratch";
constexpr wchar_t kOwnerMarker[] = L"ZorvSrumScratch.owner";
constexpr int kMaxAttempts = 64;
constexpr std::uint64_t kStaleAfterTicks = 36'000'000'000;  // an hour, in units of 100 ns

bool IsPlainFile(DWORD attributes) { return !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)); }

std::wstring SidText(PSID sid) {
  platform::OwnedLocal<wchar_t*> text;
  return ConvertSidToStringSidW(sid, text.Put()) ? text.Get() : L"";
}

bool IsOwnedBy(HANDLE object, const std::wstring& owner_sid) {
  PSID owner = nullptr;
  OwnedDescriptor descriptor;
  const DWORD error = GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                      nullptr, descriptor.Put());
  return error == ERROR_SUCCESS && owner && !owner_sid.empty() && SidText(owner) == owner_sid;
}

// Inherits nothing from the temporary folder, and hands the same two entries down to every file.
OwnedDescriptor PrivateFolderSecurity(const std::wstring& owner_sid) {
  OwnedDescriptor descriptor;
  const std::wstring text = L"D:P(A;OICI;FA;;;" + owner_sid + L")(A;OICI;FA;;;SY)";
  ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, descriptor.Put(), nullptr);
  return descriptor;
}

std::wstring NextWorkspaceName() {
  static std::atomic<std::uint64_t> attempts = 0;
  return kNamePrefix + (L'-' + std::to_wstring(GetCurrentProcessId())) + L'-' + std::to_wstring(attempts++);
}

bool MarkOrRemove(const std::wstring& workspace) {
  const OwnedHandle marker(CreateFileW(JoinPath(workspace, kOwnerMarker).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (marker) return true;
  const DWORD error = GetLastError();
  RemoveDirectoryW(workspace.c_str());
  SetLastError(error);
  return false;
}

template <typename Visit>
void ForEachEntry(const std::wstring& folder, const std::wstring& pattern, Visit visit) {
  WIN32_FIND_DATAW entry;
  const platform::OwnedFindHandle search(FindFirstFileW(JoinPath(folder, pattern).c_str(), &entry));
  if (!search) return;
  do {
    visit(JoinPath(folder, entry.cFileName), entry);
  } while (FindNextFileW(search.Get(), &entry));
}

bool IsOurWorkspace(HANDLE folder, const std::wstring& path, const std::wstring& owner_sid) {
  BY_HANDLE_FILE_INFORMATION information;
  return GetFileInformationByHandle(folder, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsOwnedBy(folder, owner_sid) &&
         IsPlainFile(GetFileAttributesW(JoinPath(path, kOwnerMarker).c_str()));
}

}  // namespace

std::wstring TokenOwnerSid() {
  struct {
    TOKEN_OWNER header;
    BYTE sid[SECURITY_MAX_SID_SIZE];
  } owner;
  OwnedHandle token;
  DWORD size = 0;
  const bool read = OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()) &&
                    GetTokenInformation(token.Get(), TokenOwner, &owner, sizeof(owner), &size);
  return read ? SidText(owner.header.Owner) : L"";
}

std::wstring CreateSrumScratchWorkspace(const SrumScratchPlace& place) {
  // An empty path would mean the current folder, where nothing is ours to create or delete.
  if (place.folder.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  CleanStaleSrumScratch(place);
  const OwnedDescriptor descriptor = PrivateFolderSecurity(place.ownerSid);
  if (!descriptor) return {};
  SECURITY_ATTRIBUTES security = {.nLength = sizeof(security), .lpSecurityDescriptor = descriptor.Get()};
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const std::wstring workspace = JoinPath(place.folder, NextWorkspaceName());
    if (CreateDirectoryW(workspace.c_str(), &security)) return MarkOrRemove(workspace) ? workspace : L"";
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return {};
}

bool RemoveSrumScratchWorkspace(const std::wstring& workspace, const std::wstring& owner_sid) {
  // Held without delete sharing, so that the folder cannot be swapped for a link while it is emptied.
  OwnedHandle folder(CreateFileW(workspace.c_str(), READ_CONTROL | FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!folder || !IsOurWorkspace(folder.Get(), workspace, owner_sid)) return false;
  // The marker goes last: while a file resists, a later clean-up must still recognise the folder.
  bool emptied = true;
  ForEachEntry(workspace, L"*", [&](const std::wstring& path, const WIN32_FIND_DATAW& entry) {
    if (!IsPlainFile(entry.dwFileAttributes) || std::wstring_view(entry.cFileName) == kOwnerMarker) return;
    if (!DeleteFileW(path.c_str())) emptied = false;
  });
  if (emptied) DeleteFileW(JoinPath(workspace, kOwnerMarker).c_str());
  folder.Reset();
  return RemoveDirectoryW(workspace.c_str()) != FALSE;
}

void CleanStaleSrumScratch(const SrumScratchPlace& place) {
  FILETIME time;
  GetSystemTimeAsFileTime(&time);
  const auto now = std::bit_cast<std::uint64_t>(time);
  const std::wstring pattern = std::wstring(kNamePrefix) + L'*';
  ForEachEntry(place.folder, pattern, [&](const std::wstring& path, const WIN32_FIND_DATAW& entry) {
    const auto written = std::bit_cast<std::uint64_t>(entry.ftLastWriteTime);
    if (written > now || now - written < kStaleAfterTicks) return;
    if (IsPlainFile(entry.dwFileAttributes)) {
      DeleteFileW(path.c_str());
    } else if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      RemoveSrumScratchWorkspace(path, place.ownerSid);
    }
  });
}

}  // namespace zorv::providers
