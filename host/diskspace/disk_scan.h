// Measures folder trees. Its memory does not grow with the number of files. Runs on the calling thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "host/diskspace/directory_source.h"
#include "host/diskspace/file_types.h"

namespace zorv::host {

struct DiskScanFile {
  std::wstring name;
  std::wstring path;
  std::uint64_t size = 0;
  FileTypeClass fileType = FileTypeClass::kOther;
};

// Its figures include its subfolders.
struct DiskScanFolder {
  std::wstring name;
  std::wstring path;
  std::uint64_t size = 0;
  std::uint32_t fileCount = 0;  // saturates
  std::uint32_t depth = 0;      // 0 for a root
};

// Everything counted so far, so a receiver may drop all but the newest.
struct DiskScanUpdate {
  std::uint64_t totalBytes = 0;
  std::uint64_t totalFiles = 0;
  FileTypeTotals bytesByType{};
  FileTypeTotals filesByType{};
  std::vector<DiskScanFolder> largestFolders;  // the largest first
  std::vector<DiskScanFile> largestFiles;      // likewise
  double progress = 0;                         // 1 only when finished
  bool finished = false;                       // the last record of a scan that was not stopped
};

struct DiskScanRequest {
  std::vector<std::wstring> roots;
  std::uint64_t expectedBytes = 0;  // 0 without an estimate
  const std::atomic<bool>* paused = nullptr;
  std::stop_token stop;
  std::function<std::uint64_t()> nowMs;
};

// Reports at most twice a second, and once more at the end. Hard links count once, links to folders are not followed,
// and what cannot be read is passed over.
void ScanDiskSpace(IDirectorySource& source, const DiskScanRequest& request,
                   const std::function<void(DiskScanUpdate)>& report);

}  // namespace zorv::host
