// The checks behind guarded_files.h, for code that opens a file by itself. Usable from any thread.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/guarded_files.h"
#include "platform/owned.h"
#include "platform/paths.h"

namespace zorv::platform {

enum class FileKind { kFile, kFolder, kEither };

// True for an object of the expected kind that is no link and really lies on a local fixed drive.
bool IsGuardedHandle(HANDLE handle, FileKind expected);
// The same verdict, from what Windows says about the handle.
bool IsGuardedObject(DWORD attributes, std::wstring_view final_path, FileKind expected);

// The verdict on a path that could not be opened.
PathProbe ProbeFromError(DWORD error);

// While this lives, no folder above the path's last component can be moved or removed.
struct GuardedParentChain : GuardedPath {
  PathProbe status = PathProbe::kUnsafe;
  std::vector<OwnedHandle> handles;  // the root first
};

enum class MissingFolders { kReport, kCreate };

GuardedParentChain OpenGuardedParentChain(const std::wstring& path, MissingFolders missing = MissingFolders::kReport);

// Holds a folder in place without following a link. The caller checks it with IsGuardedHandle.
OwnedHandle HoldFolder(const std::wstring& folder);

}  // namespace zorv::platform
