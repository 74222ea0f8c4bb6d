/*
 * Saves and loads recordings without exposing a half-written one under its final name. Saving
 * validates and serializes the trace, writes it to a temporary beside the target, flushes and
 * closes that, and only then moves it into place. Loading checks the kind and size of the file
 * before it reads the whole of it and hands the text to ParseTrace. A successful save also clears
 * old temporaries from the folder.
 */
#include "host/recorder/trace/trace_file.h"

#include <windows.h>

#include <limits>

#include "core/model/clock.h"
#include "host/recorder/recordings_folder.h"
#include "platform/atomic_files.h"
#include "platform/guarded_files.h"
#include "platform/owned.h"
#include "platform/paths.h"

namespace zorv::host {
namespace {

using platform::OwnedHandle;

constexpr const wchar_t* kAlreadyExists = N_(L"A recording already exists at that path.");
constexpr wchar_t kTemporarySuffix[] = L".tmp";
constexpr std::size_t kMostFilesExamined = 4096;

// True only when the system says that nothing is there. Any other error, such as denied access,
// counts as taken. A missing folder counts as free, and creating the temporary then fails instead.
bool IsKnownToBeFree(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::wstring TemporaryPathFor(const std::wstring& path) {
  // The same folder means the later move is a rename and not a copy between volumes. For
  // "a.zorvtrace" the name is like ".a.zorvtrace.123456.tmp", a shape that IsTraceTemporary has to
  // recognize.
  return platform::JoinPath(FolderOf(path),
                            L'.' + FileNameOf(path) + L'.' + std::to_wstring(core::SteadyNowNs()) + kTemporarySuffix);
}

bool IsTraceTemporary(const std::wstring& name) {
  return name.starts_with(L'.') && name.ends_with(kTemporarySuffix) && name.find(L".zorvtrace.") != std::wstring::npos;
}

// Owns the handle, so the file is closed once the call is over. That has to come before Publish,
// because the file is opened without sharing and could not be renamed while open.
bool WriteAndClose(OwnedHandle file, std::string_view text) {
  DWORD written = 0;
  // A short write counts as a failure. The flush comes before the rename, so that the final name
  // is not given to data still waiting in the cache.
  return WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size() && FlushFileBuffers(file.Get());
}

// Without MOVEFILE_REPLACE_EXISTING the move takes the name only if it is free, in one step, on any file system.
std::optional<TraceMessage> Publish(const std::wstring& temporary, const std::wstring& path) {
  if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) return std::nullopt;
  const DWORD error = GetLastError();
  // Reached when another file took the name after SaveTrace had looked.
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return {{kAlreadyExists}};
  return {{N_(L"The recording could not be published.")}};
}

// A file that a cloud drive keeps is a reparse point too, but one that stands for no other name.
bool IsRegularFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    return false;
  }
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  WIN32_FIND_DATAW entry{};
  const platform::OwnedFindHandle found(FindFirstFileW(path.c_str(), &entry));
  // For a reparse point this field holds its tag. Symbolic links and junctions carry a name
  // surrogate tag and are refused.
  return found && !IsReparseTagNameSurrogate(entry.dwReserved0);
}

std::optional<std::uint64_t> FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

TraceParseResult ReadFailed(const wchar_t* english) { return {TraceLoadStatus::kReadFailed, {english}}; }

}  // namespace

std::optional<TraceMessage> SaveTrace(const FlightRecorderTrace& trace, const std::wstring& path) {
  if (auto problem = ValidateTrace(trace)) return problem;
  const std::string text = SerializeTrace(trace);
  if (text.size() > kMaxTraceBytes) return {{N_(L"The recording is too large to save safely.")}};
  // An early answer that spares the writing. The move in Publish is what finally decides whether
  // the name is free.
  if (!IsKnownToBeFree(path)) return {{kAlreadyExists}};

  const std::wstring temporary = TemporaryPathFor(path);
  OwnedHandle file(
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {{N_(L"The recording could not be created.")}};
  const bool written = WriteAndClose(std::move(file), text);
  std::optional<TraceMessage> problem =
      written ? Publish(temporary, path) : TraceMessage{N_(L"The recording could not be written.")};
  if (problem) {
    // Covers a failed write as well as a failed move.
    DeleteFileW(temporary.c_str());
  } else {
    RemoveStaleTraceTemporaries(FolderOf(path));
  }
  return problem;
}

TraceParseResult LoadTrace(const std::wstring& path) {
  if (!IsRegularFile(path)) {
    return {TraceLoadStatus::kNotRegularFile, {N_(L"The selected trace is not a regular file.")}};
  }
  // The size is checked before the buffer is allocated, so an oversized file costs no memory.
  const std::optional<std::uint64_t> size = FileSize(path);
  if (!size) return ReadFailed(N_(L"The selected trace could not be read."));
  if (*size > kMaxTraceBytes) return {TraceLoadStatus::kTooLarge, {kTraceIsTooLarge}};

  const OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return ReadFailed(N_(L"The selected trace could not be opened."));

  std::string text(*size + 1, '\0');  // the spare byte shows a file that has grown
  DWORD read = 0;
  // For a file of 100 bytes, 101 are asked for. One that has grown gives 101 and one that has
  // shrunk gives fewer than 100; both are refused.
  if (!ReadFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr) || read != *size) {
    return ReadFailed(N_(L"The selected trace changed while it was being read."));
  }
  return ParseTrace({text.data(), read});
}

void RemoveStaleTraceTemporaries(const std::wstring& folder) {
  if (folder.empty()) return;
  const auto files = platform::ListFilesInFolder(folder, kMostFilesExamined);
  if (!files) return;
  for (const std::wstring& file : *files) {
    // Both the name and the staleness test must agree before anything is deleted, so other
    // programs' temporaries and a save in progress are left alone.
    if (IsTraceTemporary(FileNameOf(file)) && platform::IsStaleTemporary(file)) platform::DeleteRegularFile(file);
  }
}

std::wstring DefaultTraceFileName(const std::wstring& folder, const std::wstring& stamp) {
  // Empty when no free name was found.
  return FirstFreePath(folder, L"ZORV_AI_" + stamp, L".zorvtrace", std::numeric_limits<unsigned>::max()).value_or(L"");
}

}  // namespace zorv::host
