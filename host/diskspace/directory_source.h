// All that a scan asks of the file system. Includes no Windows header; one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::host {

struct DirectoryEntry {
  std::wstring_view name;  // valid until the next entry is asked for
  std::uint64_t size = 0;  // the logical one
  bool directory = false;
  bool reparsePoint = false;
};

// What the names of a hard-linked file have in common: the volume's serial number and the 128-bit file id.
using FileIdentity = std::array<std::uint64_t, 3>;

struct FileMeasure {
  std::uint64_t size = 0;                // on the disk, where that is known
  std::optional<FileIdentity> identity;  // only of a file that has several names
};

class IDirectoryListing {
 public:
  virtual ~IDirectoryListing() = default;

  // Nothing at the end, and after a failure.
  virtual std::optional<DirectoryEntry> Next() = 0;
};

class IDirectorySource {
 public:
  virtual ~IDirectorySource() = default;

  // Null for a folder that cannot be listed. Paths have no trailing backslash.
  virtual std::unique_ptr<IDirectoryListing> OpenDirectory(std::wstring_view path) = 0;
  virtual FileMeasure MeasureFileEntry(std::wstring_view path, const DirectoryEntry& entry) = 0;
};

}  // namespace zorv::host
