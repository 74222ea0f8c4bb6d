/*
 * Replaces a file by filling a new sibling, flushing and closing it, and renaming it over the
 * target. Both writers share CreateTemporary, WriteAndClose and MoveOver, and both delete the
 * temporary when a later step fails. The guarded writer also probes the names before and after the
 * writing, and sweeps up old temporaries once its own move has succeeded. Flushing and closing
 * must come before the move.
 */
#include "platform/atomic_files.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <filesystem>

#include "platform/guarded_files.h"
#include "platform/guarded_handles.h"
#include "platform/owned.h"

namespace zorv::platform {
namespace {

constexpr wchar_t kTemporaryMark[] = L".tmp.";
constexpr int kTemporaryNameAttempts = 16;
constexpr std::size_t kMaxSiblingsExamined = 256;
constexpr std::chrono::hours kStaleTemporaryAge{1};

struct Temporary {
  std::wstring path;
  OwnedHandle file;
};

Temporary CreateTemporary(std::wstring path) {
  // CREATE_NEW fails when the name is taken, so an existing file is never truncated. The share
  // mode of 0 keeps others from opening the file while it is being written.
  OwnedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_OPEN_REPARSE_POINT,
                               nullptr));
  return {std::move(path), std::move(file)};
}

// Only a taken name leads to another attempt. Other errors return at once with an empty handle, as
// do 16 taken names in a row.
Temporary CreateGuardedTemporary(const std::wstring& target) {
  static std::atomic<std::uint64_t> temporary_name_counter;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::wstring path = MakeTemporarySibling(target, temporary_name_counter++);
    if (ProbePath(path) != PathProbe::kAbsent) continue;
    Temporary temporary = CreateTemporary(path);
    if (temporary.file || (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS))
      return temporary;
  }
  return {};
}

// The file must be closed before it can be moved or deleted.
bool WriteAndClose(OwnedHandle& handle, std::string_view bytes) {
  // The local owner closes the file on every return, also after a failed write, so the caller can
  // move or delete it.
  const OwnedHandle file = std::move(handle);
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit length, so 5 GiB goes out as 4,294,967,295 bytes and then
    // 1,073,741,825. Empty input skips the loop and leaves an empty file.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data(), wanted, &written, nullptr) || written != wanted) return false;
    bytes.remove_prefix(written);
  }
  return FlushFileBuffers(file.Get());
}

bool MoveOver(const std::wstring& temporary, const std::wstring& target) {
  // Without MOVEFILE_COPY_ALLOWED, a move across volumes fails instead of turning into a copy that
  // could stop halfway. A sibling is on the target's volume anyway.
  return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void RemoveStaleTemporarySiblings(const GuardedPath& target) {
  const auto siblings = ListFilesInFolder(target.Parent(), kMaxSiblingsExamined);
  if (!siblings) return;
  const std::wstring prefix = target.path + kTemporaryMark;
  for (const std::wstring& sibling : *siblings) {
    if (sibling.starts_with(prefix) && IsStaleTemporary(sibling)) DeleteRegularFile(sibling);
  }
}

}  // namespace

bool IsStaleTemporary(const std::wstring& path) {
  using FileTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // Both times count 100 ns units, so an hour is 36,000,000,000 of them, and exactly that much is
  // not yet stale. The difference is signed: a write time in the future gives a negative age and
  // the file stays.
  return std::bit_cast<FileTicks>(now) - std::bit_cast<FileTicks>(data.ftLastWriteTime) > kStaleTemporaryAge;
}

bool WriteFileAtomically(const std::wstring& target, std::string_view bytes) {
  const GuardedParentChain chain = OpenGuardedParentChain(target, MissingFolders::kCreate);
  if (chain.status != PathProbe::kSafe || ProbeRegularFile(chain.path) == PathProbe::kUnsafe) return false;

  Temporary temporary = CreateGuardedTemporary(chain.path);
  if (!temporary.file) return false;
  // Writing takes time, in which either name could have been swapped for a link.
  const bool replaced = IsGuardedHandle(temporary.file.Get(), FileKind::kFile) &&
                        WriteAndClose(temporary.file, bytes) && ProbePath(temporary.path) == PathProbe::kSafe &&
                        ProbePath(chain.path) != PathProbe::kUnsafe && MoveOver(temporary.path, chain.path);
  if (replaced) {
    RemoveStaleTemporarySiblings(chain);
  } else {
    // When the handle check fails, WriteAndClose has not run and the file is still open without
    // sharing, which would block the deletion.
    temporary.file.Reset();
    DeleteRegularFile(temporary.path);
  }
  return replaced;
}

bool WriteFileReplacing(const std::wstring& target, std::string_view bytes) {
  const std::filesystem::path path = target;
  // A target such as "C:\data\" names no file and is refused before any folder is created.
  if (!path.has_filename()) return false;
  std::error_code ignored;  // If the folder is still missing, creating the file says so.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);

  Temporary temporary = CreateTemporary(MakeTimestampedTemporarySibling(target));
  if (!temporary.file) return false;
  const bool replaced = WriteAndClose(temporary.file, bytes) && MoveOver(temporary.path, target);
  if (!replaced) DeleteFileW(temporary.path.c_str());
  return replaced;
}

std::wstring MakeTemporarySibling(const std::wstring& target, std::uint64_t counter) {
  return target + kTemporaryMark + std::to_wstring(GetCurrentProcessId()) + L'.' + std::to_wstring(GetTickCount64()) +
         L'.' + std::to_wstring(counter);
}

std::wstring MakeTimestampedTemporarySibling(const std::wstring& target) {
  // Tells apart two calls that read the same clock value, also from different threads.
  static std::atomic<std::uint32_t> timestamped_name_counter;
  const std::chrono::nanoseconds now = std::chrono::steady_clock::now().time_since_epoch();
  return target + kTemporaryMark + std::to_wstring(now.count()) + L'.' + std::to_wstring(timestamped_name_counter++);
}

}  // namespace zorv::platform
