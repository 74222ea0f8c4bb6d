#include "host/recorder/recordings_folder.h"

#include <windows.h>

#include <shlobj.h>

#include <filesystem>

#include "core/model/printf.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/utf.h"

namespace zorv::host {

std::wstring FlightRecorderFolder() {
  const std::wstring documents = platform::KnownFolder(FOLDERID_Documents, KF_FLAG_CREATE);
  return documents.empty() ? std::wstring() : platform::JoinPath(documents, L"ZORV");
}

bool CreateRecordingsFolder(const std::wstring& folder) {
  if (folder.empty()) return false;
  // Unlike std::filesystem here, the shell copes with documents that lie on a network share.
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring TraceFileStamp() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return platform::Utf8ToWide(
      core::Printf("%04u%02u%02u_%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute));
}

std::optional<std::wstring> FirstFreePath(const std::wstring& folder, const std::wstring& base,
                                          std::wstring_view extension, unsigned last_suffix) {
  for (unsigned taken = 0; taken < last_suffix; ++taken) {
    std::wstring name = taken == 0 ? base : base + L'-' + std::to_wstring(taken + 1);
    std::wstring path = platform::JoinPath(folder, name.append(extension));
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return path;
  }
  return std::nullopt;
}

std::wstring FileNameOf(const std::wstring& path) { return std::filesystem::path(path).filename().wstring(); }

std::wstring FolderOf(const std::wstring& path) { return std::filesystem::path(path).parent_path().wstring(); }

}  // namespace zorv::host
