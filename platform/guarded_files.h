// Access to the program's own files that cannot be led astray by a link, which matters when it runs elevated.
// Every folder of a path is opened, checked and held, so that none can be swapped while the file is in use.
// A path that fails a check is unsafe, and nothing is done to it. Usable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace zorv::platform {

enum class PathProbe : std::uint32_t { kSafe = 0, kAbsent = 1, kUnsafe = 2 };

// Files and folders alike can be safe.
PathProbe ProbePath(const std::wstring& path);
// As ProbePath, but a folder is unsafe.
PathProbe ProbeRegularFile(const std::wstring& path);

enum class ReadFileStatus : std::uint32_t { kOk = 0, kNotFound = 1, kUnsafe = 2, kReadError = 3, kTooLarge = 4 };

struct ReadFileResult {
  ReadFileStatus status = ReadFileStatus::kReadError;
  std::string bytes;  // empty unless the status is kOk
};

ReadFileResult ReadWholeFile(const std::wstring& path, std::uint64_t max_bytes);

// The full paths of the regular files among the folder's first entries.
// A missing folder has none; an unsafe or unreadable one gives no list.
std::optional<std::vector<std::wstring>> ListFilesInFolder(const std::wstring& folder, std::size_t max_entries);

// Never replaces a file, and never leaves the folder.
bool RenameFileInFolder(const std::wstring& existing, const std::wstring& new_path);

// True when the file is gone afterwards, also if it never was there.
bool DeleteRegularFile(const std::wstring& path);

// A path below the user's local application data, which need not exist yet. Empty if it is unsafe or leads elsewhere.
std::wstring LocalAppDataPath(const std::wstring& relative);

}  // namespace zorv::platform
