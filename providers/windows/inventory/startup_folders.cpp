// The startup items that are files, directly inside one of the two Startup folders.
#include <windows.h>

#include <shlobj.h>

#include <optional>
#include <utility>

#include "core/model/lowercase.h"
#include "platform/owned.h"
#include "platform/utf.h"
#include "providers/windows/inventory/startup_approval.h"
#include "providers/windows/inventory/startup_items.h"

namespace zorv::providers {
namespace {

using core::StartupItemSnapshot;
using Result = StartupReadResult;

constexpr char kCancelledText[] = "Startup-folder enumeration cancelled";
constexpr std::size_t kExtendedPathLimit = 32'767;
constexpr std::size_t kBytesPerRow = 280;

struct Folder {
  core::StartupItemKind kind;
  std::wstring path;
  std::string key;
};

bool EndsWithSeparator(const std::wstring& path) { return path.ends_with(L'\\') || path.ends_with(L'/'); }

std::wstring InFolder(const std::wstring& folder, const wchar_t* name) {
  return folder + (EndsWithSeparator(folder) ? L"" : L"\\") + name;
}

std::wstring MakeExtendedPath(std::wstring path) {
  std::ranges::replace(path, L'/', L'\\');
  if (path.starts_with(LR"(\\?\)")) return path;
  if (path.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + path.substr(2);
  return path.size() >= 2 && path[1] == L':' ? LR"(\\?\)" + path : path;
}

bool IsStartupFile(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         CompareStringOrdinal(entry.cFileName, -1, L"desktop.ini", -1, TRUE) != CSTR_EQUAL;
}

// Fills in the texts that name the file. Returns the failure, if there is one.
std::optional<Result> DescribeFile(const Folder& folder, const wchar_t* file, InventoryBudget& budget,
                                   StartupItemSnapshot& row) {
  row.name = platform::ToUtf8(file);
  if (row.name.empty()) {
    return Result::Failed(ERROR_NO_UNICODE_TRANSLATION, "Startup filename could not be represented safely");
  }
  const std::wstring path = InFolder(folder.path, file);
  if (path.size() >= kExtendedPathLimit) {
    return Result::Failed(ERROR_FILENAME_EXCED_RANGE, "Startup item path exceeds the Win32 extended-path limit");
  }
  row.entryId = row.entryKey = core::LowercaseString(row.name);
  row.command = platform::ToUtf8(path);
  if (!budget.TryChargeBytes(kBytesPerRow + folder.key.size() + 2 * row.name.size() + row.command.size())) {
    return Result::Failed(ERROR_MORE_DATA, "Startup folders exceeded the aggregate retained-byte budget");
  }
  return std::nullopt;
}

Result ListFolder(const Folder& folder, const core::Provenance& provenance, const std::stop_token& stop,
                  InventoryBudget& budget) {
  const std::wstring extended = MakeExtendedPath(folder.path);
  if (extended.size() + 2 >= kExtendedPathLimit) {
    return Result::Failed(ERROR_FILENAME_EXCED_RANGE,
                          "Startup known-folder path exceeds the Win32 extended-path limit");
  }
  const platform::RegistryKey approvals = OpenStartupApprovals(folder.kind);
  const std::wstring pattern = InFolder(extended, L"*");
  WIN32_FIND_DATAW entry{};
  const platform::OwnedFindHandle search(
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
  if (!search) {
    const auto error = static_cast<LSTATUS>(GetLastError());
    return IsNotFound(error) ? Result::Refreshed("Startup folder absent or empty")
                             : Result::Failed(error, "Startup-folder enumeration failed");
  }

  std::vector<StartupItemSnapshot> rows;
  do {
    if (stop.stop_requested()) return Result::Cancelled(kCancelledText);
    if (!budget.TryChargeEntry()) {
      return Result::Failed(ERROR_MORE_DATA, "Startup folders exceeded the aggregate entry limit");
    }
    if (!IsStartupFile(entry)) continue;
    rows.push_back({.kind = folder.kind,
                    .location = folder.key,
                    .approvalState = ReadStartupApproved(approvals, entry.cFileName),
                    .startupFlag = core::MakePendingReading(provenance)});
    if (auto failure = DescribeFile(folder, entry.cFileName, budget, rows.back())) return *failure;
  } while (FindNextFileW(search.Get(), &entry));
  if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES) {
    return Result::Failed(error, "Startup-folder iteration failed");
  }

  std::ranges::sort(rows, {}, &StartupItemSnapshot::name);  // decides between names that differ only in case
  UniqueStartupItems(rows);
  return Result::Refreshed("Startup-folder inventory refreshed", std::move(rows));
}

}  // namespace

Result ReadStartupFolder(core::StartupItemKind kind, const core::Provenance& provenance, const std::stop_token& stop,
                         StartupFolderScan& scan) {
  if (stop.stop_requested()) return Result::Cancelled(kCancelledText);
  const platform::ComApartment com(COINIT_MULTITHREADED);
  if (!com.Usable()) return Result::Failed(com.Result(), "COM initialization for known-folder resolution failed");

  const GUID& folder_id = kind == core::StartupItemKind::kUserFolder ? FOLDERID_Startup : FOLDERID_CommonStartup;
  platform::OwnedTaskMemory<wchar_t*> known_path;
  const HRESULT found = SHGetKnownFolderPath(folder_id, KF_FLAG_DONT_VERIFY, nullptr, known_path.Put());
  if (FAILED(found) || !known_path) return Result::Failed(found, "SHGetKnownFolderPath for Startup failed");
  if (stop.stop_requested()) return Result::Cancelled(kCancelledText);

  constexpr std::size_t kDriveRootLength = 3;
  Folder folder = {.kind = kind, .path = known_path.Get()};
  while (folder.path.size() > kDriveRootLength && EndsWithSeparator(folder.path)) folder.path.pop_back();
  folder.key = core::LowercaseString(platform::ToUtf8(folder.path));
  if (folder.key.empty()) {
    return Result::Failed(ERROR_NO_UNICODE_TRANSLATION, "Startup known-folder path could not be represented safely");
  }
  if (!scan.folderKeys.insert(folder.key).second) return Result::Refreshed("Duplicate physical Startup folder skipped");
  return ListFolder(folder, provenance, stop, scan.budget);
}

}  // namespace zorv::providers
