// The real file system, as a scan sees it. One thread at a time.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/diskspace/directory_source.h"

namespace zorv::host {

// Takes full paths of any length.
class WindowsDirectories final : public IDirectorySource {
 public:
  std::unique_ptr<IDirectoryListing> OpenDirectory(std::wstring_view path) override;
  FileMeasure MeasureFileEntry(std::wstring_view path, const DirectoryEntry& entry) override;

 private:
  std::wstring verbatim_path_;  // kept, so that a file costs no allocation
};

// With a drive, backslashes and no dots; as it is when Windows cannot make sense of it.
std::wstring FullPathOf(const std::wstring& path);
// The form that Windows neither limits to 260 characters nor tidies: a name may end in a dot, or be "nul".
void MakeVerbatimPath(std::wstring_view full_path, std::wstring& verbatim);

}  // namespace zorv::host
