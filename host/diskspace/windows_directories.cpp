#include "host/diskspace/windows_directories.h"

#include <windows.h>

#include <bit>
#include <utility>

#include "platform/owned.h"

namespace zorv::host {
namespace {

class FindListing final : public IDirectoryListing {
 public:
  explicit FindListing(const std::wstring& pattern) {
    find_.Reset(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found_, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH));
  }

  bool IsOpen() const { return static_cast<bool>(find_); }

  std::optional<DirectoryEntry> Next() override {
    if (!std::exchange(holds_first_, false) && !FindNextFileW(find_.Get(), &found_)) return std::nullopt;
    return DirectoryEntry{.name = found_.cFileName,
                          .size = std::uint64_t{found_.nFileSizeHigh} << 32 | found_.nFileSizeLow,
                          .directory = (found_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                          .reparsePoint = (found_.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0};
  }

 private:
  WIN32_FIND_DATAW found_{};
  platform::OwnedFindHandle find_;
  bool holds_first_ = true;
};

template <typename Info>
std::optional<Info> QueryFile(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind) {
  Info info{};
  if (!GetFileInformationByHandleEx(file, kind, &info, sizeof(info))) return std::nullopt;
  return info;
}

}  // namespace

std::unique_ptr<IDirectoryListing> WindowsDirectories::OpenDirectory(std::wstring_view path) {
  MakeVerbatimPath(path, verbatim_path_);
  auto listing = std::make_unique<FindListing>(verbatim_path_.append(L"\\*"));
  return listing->IsOpen() ? std::move(listing) : nullptr;
}

FileMeasure WindowsDirectories::MeasureFileEntry(std::wstring_view path, const DirectoryEntry& entry) {
  MakeVerbatimPath(path, verbatim_path_);
  const platform::OwnedHandle file(CreateFileW(
      verbatim_path_.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, entry.reparsePoint ? FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL, nullptr));
  const auto standard = file ? QueryFile<FILE_STANDARD_INFO>(file.Get(), FileStandardInfo) : std::nullopt;
  if (!standard || standard->AllocationSize.QuadPart < 0) return {entry.size};

  FileMeasure measure{static_cast<std::uint64_t>(standard->AllocationSize.QuadPart)};
  if (standard->NumberOfLinks > 1) {
    if (const auto id = QueryFile<FILE_ID_INFO>(file.Get(), FileIdInfo)) {
      measure.identity = std::bit_cast<FileIdentity>(*id);
    }
  }
  return measure;
}

std::wstring FullPathOf(const std::wstring& path) {
  std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  return length == 0 || length >= full.size() ? path : full.substr(0, length);
}

void MakeVerbatimPath(std::wstring_view full_path, std::wstring& verbatim) {
  if (full_path.starts_with(LR"(\\?\)") || full_path.starts_with(LR"(\\.\)")) {
    verbatim.assign(full_path);
  } else if (full_path.starts_with(LR"(\\)")) {
    verbatim.assign(LR"(\\?\UNC)").append(full_path.substr(1));
  } else {
    verbatim.assign(LR"(\\?\)").append(full_path);
  }
}

}  // namespace zorv::host
