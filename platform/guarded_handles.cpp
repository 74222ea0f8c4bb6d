#include "platform/guarded_handles.h"

#include "platform/grow_buffer.h"

namespace zorv::platform {
namespace {

// Empty on failure.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path;
  DWORD length = 0;
  const bool fits = GrowAndRetry(path, {.initial = 512, .maximum = kMaxGuardedPathLength}, [&](std::wstring& buffer) {
    length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    return length >= buffer.size() ? NeededSize(length) : std::nullopt;
  });
  path.resize(fits ? length : 0);
  return path;
}

PathProbe AddToChain(GuardedParentChain& chain, const std::wstring& folder, MissingFolders missing) {
  OwnedHandle handle = HoldFolder(folder);
  if (!handle && missing == MissingFolders::kCreate && ProbeFromError(GetLastError()) == PathProbe::kAbsent) {
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return PathProbe::kUnsafe;
    handle = HoldFolder(folder);
  }
  if (!handle) return ProbeFromError(GetLastError());
  if (!IsGuardedHandle(handle.Get(), FileKind::kFolder)) return PathProbe::kUnsafe;
  chain.handles.push_back(std::move(handle));
  return PathProbe::kSafe;
}

}  // namespace

bool IsGuardedHandle(HANDLE handle, FileKind expected) {
  BY_HANDLE_FILE_INFORMATION information{};
  return GetFileInformationByHandle(handle, &information) &&
         IsGuardedObject(information.dwFileAttributes, FinalPath(handle), expected);
}

bool IsGuardedObject(DWORD attributes, std::wstring_view final_path, FileKind expected) {
  constexpr std::wstring_view kPrefix = LR"(\\?\)";
  const FileKind kind = attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::kFolder : FileKind::kFile;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
  if (expected != FileKind::kEither && expected != kind) return false;
  // A network path goes on with "UNC\", which is no drive.
  return final_path.starts_with(kPrefix) && ParseGuardedPath(final_path.substr(kPrefix.size()));
}

PathProbe ProbeFromError(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathProbe::kAbsent : PathProbe::kUnsafe;
}

GuardedParentChain OpenGuardedParentChain(const std::wstring& path, MissingFolders missing) {
  auto parsed = ParseGuardedPath(path);
  if (!parsed || parsed->components.empty()) return {};

  GuardedParentChain chain{std::move(*parsed)};
  std::wstring folder = chain.root;
  chain.status = AddToChain(chain, folder, MissingFolders::kReport);
  for (std::size_t i = 0; i + 1 < chain.components.size() && chain.status == PathProbe::kSafe; ++i) {
    folder = JoinPath(folder, chain.components[i]);
    chain.status = AddToChain(chain, folder, missing);
  }
  return chain;
}

OwnedHandle HoldFolder(const std::wstring& folder) {
  // A handle that only reads attributes takes no part in sharing checks, and so would not keep the folder in place.
  return OwnedHandle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES | FILE_TRAVERSE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

}  // namespace zorv::platform
