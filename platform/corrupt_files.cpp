/*
 * Sets an unusable file aside by renaming it within its folder with a time stamp, and only after
 * that succeeds deletes the surplus of earlier backups.
 */
#include "platform/corrupt_files.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "platform/guarded_files.h"

namespace zorv::platform {
namespace {

constexpr std::size_t kBackupsKept = 5;
constexpr std::size_t kMaxFolderEntries = 256;
constexpr wchar_t kBackupInfix[] = L".corrupt.";

// The oldest possible when it cannot be read.
std::uint64_t LastWriteTime(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
}

void PruneCorruptBackups(const std::filesystem::path& path) {
  const auto files = ListFilesInFolder(path.parent_path(), kMaxFolderEntries);
  if (!files) return;
  const std::wstring prefix = path.filename().native() + kBackupInfix;
  std::vector<std::pair<std::uint64_t, std::wstring>> backups;
  for (const std::wstring& file : *files) {
    if (std::filesystem::path(file).filename().native().starts_with(prefix)) {
      backups.emplace_back(LastWriteTime(file), file);
    }
  }
  // Pairs compare by time first, so the newest lead, and those with an unreadable time (0) come
  // last and go first. Of seven backups, indices 5 and 6 are deleted. The order follows the last
  // write, which a rename does not change, not the number in the name.
  std::ranges::sort(backups, std::greater{});
  for (std::size_t i = kBackupsKept; i < backups.size(); ++i) DeleteRegularFile(backups[i].second);
}

}  // namespace

bool MoveCorruptFileAside(const std::wstring& path) {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  const auto now = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  if (!RenameFileInFolder(path, path + kBackupInfix + std::to_wstring(now.count()))) return false;
  // Pruning cannot change the result, since the file has already left its path.
  PruneCorruptBackups(path);
  return true;
}

}  // namespace zorv::platform
