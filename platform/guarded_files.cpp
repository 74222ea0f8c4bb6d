#include "platform/guarded_files.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <filesystem>

#include "platform/environment.h"
#include "platform/guarded_handles.h"
#include "platform/owned.h"

namespace zorv::platform {
namespace {

OwnedHandle OpenWithoutFollowing(const std::wstring& path, DWORD access, DWORD flags) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  return OwnedHandle(CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                 flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

PathProbe ProbeLastComponent(const GuardedParentChain& chain, FileKind expected) {
  if (chain.status != PathProbe::kSafe) return chain.status;
  const OwnedHandle handle = OpenWithoutFollowing(chain.path, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS);
  if (!handle) return ProbeFromError(GetLastError());
  return IsGuardedHandle(handle.Get(), expected) ? PathProbe::kSafe : PathProbe::kUnsafe;
}

bool ReadExactly(HANDLE file, std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, MAXDWORD));
    DWORD read = 0;
    if (!ReadFile(file, &bytes[done], wanted, &read, nullptr) || read != wanted) return false;
    done += read;
  }
  return true;
}

std::optional<std::vector<std::wstring>> EnumerateFiles(const std::wstring& folder, std::size_t max_entries) {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW entry{};
  const OwnedFindHandle search(FindFirstFileW(JoinPath(folder, L"*").c_str(), &entry));
  if (!search) return GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional(files) : std::nullopt;

  std::size_t examined = 0;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    ++examined;
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    files.push_back(JoinPath(folder, name));
  } while (examined < max_entries && FindNextFileW(search.Get(), &entry));
  return files;
}

bool StaysBelowItsBase(const std::filesystem::path& relative) {
  return !relative.empty() && !relative.has_root_path() &&
         std::find(relative.begin(), relative.end(), L"..") == relative.end();
}

}  // namespace

PathProbe ProbePath(const std::wstring& path) {
  return ProbeLastComponent(OpenGuardedParentChain(path), FileKind::kEither);
}

PathProbe ProbeRegularFile(const std::wstring& path) {
  return ProbeLastComponent(OpenGuardedParentChain(path), FileKind::kFile);
}

ReadFileResult ReadWholeFile(const std::wstring& path, std::uint64_t max_bytes) {
  using enum ReadFileStatus;
  const GuardedParentChain chain = OpenGuardedParentChain(path);
  if (chain.status != PathProbe::kSafe) return {chain.status == PathProbe::kAbsent ? kNotFound : kUnsafe};

  const OwnedHandle file = OpenWithoutFollowing(chain.path, GENERIC_READ, FILE_FLAG_SEQUENTIAL_SCAN);
  if (!file) return {ProbeFromError(GetLastError()) == PathProbe::kAbsent ? kNotFound : kReadError};
  if (!IsGuardedHandle(file.Get(), FileKind::kFile)) return {kUnsafe};

  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return {kReadError};
  if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes) return {kTooLarge};
  std::string bytes(size.QuadPart, '\0');
  if (!ReadExactly(file.Get(), bytes)) return {kReadError};
  return {kOk, std::move(bytes)};
}

std::optional<std::vector<std::wstring>> ListFilesInFolder(const std::wstring& folder, std::size_t max_entries) {
  if (max_entries == 0) return std::vector<std::wstring>();
  const GuardedParentChain chain = OpenGuardedParentChain(folder);
  const PathProbe probe = ProbeLastComponent(chain, FileKind::kFolder);
  if (probe == PathProbe::kAbsent) return std::vector<std::wstring>();
  if (probe == PathProbe::kUnsafe) return std::nullopt;

  const OwnedHandle held = HoldFolder(chain.path);
  if (!held || !IsGuardedHandle(held.Get(), FileKind::kFolder)) return std::nullopt;
  return EnumerateFiles(chain.path, max_entries);
}

bool RenameFileInFolder(const std::wstring& existing, const std::wstring& new_path) {
  const GuardedParentChain from = OpenGuardedParentChain(existing);
  const GuardedParentChain to = OpenGuardedParentChain(new_path);
  return ProbeLastComponent(from, FileKind::kFile) == PathProbe::kSafe &&
         ProbeLastComponent(to, FileKind::kEither) == PathProbe::kAbsent && from.Parent() == to.Parent() &&
         MoveFileExW(from.path.c_str(), to.path.c_str(), MOVEFILE_WRITE_THROUGH);
}

bool DeleteRegularFile(const std::wstring& path) {
  const GuardedParentChain chain = OpenGuardedParentChain(path);
  const PathProbe probe = ProbeLastComponent(chain, FileKind::kFile);
  if (probe != PathProbe::kSafe) return probe == PathProbe::kAbsent;
  if (!DeleteFileW(chain.path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  // A file that someone still has open may linger.
  return ProbeLastComponent(chain, FileKind::kEither) == PathProbe::kAbsent;
}

std::wstring LocalAppDataPath(const std::wstring& relative) {
  if (!StaysBelowItsBase(relative)) return {};
  const std::wstring base = KnownFolder(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY);
  if (base.empty()) return {};
  const GuardedParentChain chain = OpenGuardedParentChain(JoinPath(base, relative));
  return ProbeLastComponent(chain, FileKind::kEither) == PathProbe::kUnsafe ? std::wstring() : chain.path;
}

}  // namespace zorv::platform
