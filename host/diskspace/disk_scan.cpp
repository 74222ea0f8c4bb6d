/*
 * Walks the folder trees depth first, with a stack of open listings in place of recursion. A
 * counted file's bytes go to the folder on top of the stack; when that listing ends, the folder is
 * popped and its sum is added to its parent, so sizes build up from the leaves. Two bounded heaps
 * keep the largest folders and files. Progress records are copies of the totals with the heaps
 * sorted, handed to the receiver in the middle of the walk, on the same thread.
 */
#include "host/diskspace/disk_scan.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <unordered_set>

namespace zorv::host {
namespace {

constexpr std::size_t kKeptFolders = 200;
constexpr std::size_t kKeptFiles = 1000;
constexpr std::size_t kKeptIdentities = 262'144;
constexpr std::uint64_t kReportPeriodMs = 500;
constexpr std::chrono::milliseconds kPausePoll{120};
constexpr double kHighestUnfinishedProgress = 0.99;

// The largest entries seen; of equal ones, the earlier.
template <typename Entry>
class LargestEntries {
 public:
  explicit LargestEntries(std::size_t capacity) : capacity_(capacity) {}

  // Most entries are turned away, so they are made only when wanted.
  template <typename Make>
  void Offer(std::uint64_t size, Make make) {
    // The top of a full heap is its smallest entry, so one comparison turns an entry away. Holding
    // 5, 8 and 9 at a capacity of 3, it refuses another 5, while a 6 takes the place of the 5.
    if (heap_.size() == capacity_) {
      if (heap_.front().size >= size) return;
      std::ranges::pop_heap(heap_, std::greater(), &Entry::size);
      heap_.pop_back();
    }
    heap_.push_back(make());
    std::ranges::push_heap(heap_, std::greater(), &Entry::size);
  }

  std::vector<Entry> Sorted() const {
    std::vector<Entry> sorted = heap_;
    // Sorting a copy leaves the heap fit for later offers; std::greater puts the largest first.
    std::ranges::sort_heap(sorted, std::greater(), &Entry::size);
    return sorted;
  }

 private:
  std::size_t capacity_;
  std::vector<Entry> heap_;  // the smallest on top
};

struct FileIdentityHash {
  std::size_t operator()(const FileIdentity& id) const { return (id[0] * 31 + id[2]) * 31 + id[1]; }
};

// An open folder. Its path is the beginning of the walk's one path, so a deep tree does not cost its depth squared.
struct DirectoryCursor {
  std::unique_ptr<IDirectoryListing> listing;
  std::size_t pathLength = 0;
  std::uint64_t filesAtOpening = 0;
  std::uint64_t bytes = 0;
};

class DiskScan {
 public:
  DiskScan(IDirectorySource& source, const DiskScanRequest& request, const std::function<void(DiskScanUpdate)>& report)
      : source_(source), request_(request), report_(report), last_report_ms_(request.nowMs()) {}

  void Run() {
    for (const std::wstring& root : request_.roots) {
      if (WaitWhileScanPaused()) WalkScanRoot(root);
    }
    report_(MakeDiskScanUpdate(!request_.stop.stop_requested()));
  }

 private:
  // False when the scan is to stop.
  bool WaitWhileScanPaused() const {
    // Nothing notifies the condition variable, so a wait ends after 120 ms, or at once on a stop
    // request. A resume is noticed at the next poll.
    while (request_.paused && *request_.paused && !request_.stop.stop_requested()) {
      std::mutex mutex;
      std::unique_lock lock(mutex);
      std::condition_variable_any().wait_for(lock, request_.stop, kPausePoll, [] { return false; });
    }
    return !request_.stop.stop_requested();
  }

  void WalkScanRoot(const std::wstring& root) {
    path_ = root.substr(0, root.find_last_not_of(L'\\') + 1);
    OpenDirectoryCursor();
    // After a stop, the folders still open are closed from the innermost outwards, so their
    // partial sums reach their parents and the last record.
    while (!cursors_.empty() && WaitWhileScanPaused()) {
      if (const std::optional<DirectoryEntry> entry = cursors_.back().listing->Next()) {
        Visit(*entry);
      } else {
        RecordFinishedFolder();
        PostScanProgressIfDue();
      }
    }
    while (!cursors_.empty()) RecordFinishedFolder();
  }

  void Visit(const DirectoryEntry& entry) {
    // Following a link to a folder could lead back up the tree and go round for ever.
    if (entry.name == L"." || entry.name == L".." || (entry.directory && entry.reparsePoint)) return;
    // path_ may still hold a sibling or something deeper: "C:\a\b\c.txt" is cut back to "C:\a",
    // length 4, before the next name in that folder is added.
    path_.resize(cursors_.back().pathLength);
    path_.append(1, L'\\').append(entry.name);
    if (entry.directory) return OpenDirectoryCursor();

    const FileMeasure measure = source_.MeasureFileEntry(path_, entry);
    if (measure.identity && WasCountedBefore(*measure.identity)) return;
    RecordScannedFile(entry.name, measure.size);
    PostScanProgressIfDue();
  }

  void OpenDirectoryCursor() {
    if (auto listing = source_.OpenDirectory(path_)) {
      cursors_.push_back({std::move(listing), path_.size(), totals_.totalFiles});
    }
  }

  bool WasCountedBefore(const FileIdentity& identity) {
    // A full set takes no more identities, which bounds the memory. Those in it are still
    // recognised; a file not in it counts under each name.
    return linked_files_.size() < kKeptIdentities ? !linked_files_.insert(identity).second
                                                  : linked_files_.contains(identity);
  }

  void RecordScannedFile(std::wstring_view name, std::uint64_t size) {
    const FileTypeClass type = ClassifyFileName(name);
    cursors_.back().bytes += size;
    totals_.totalBytes += size;
    ++totals_.totalFiles;
    totals_.bytesByType[FileTypeIndex(type)] += size;
    ++totals_.filesByType[FileTypeIndex(type)];
    files_.Offer(size, [&] { return DiskScanFile{std::wstring(name), path_, size, type}; });
  }

  void RecordFinishedFolder() {
    const DirectoryCursor folder = std::move(cursors_.back());
    cursors_.pop_back();
    if (folder.bytes == 0) return;
    if (!cursors_.empty()) cursors_.back().bytes += folder.bytes;

    path_.resize(folder.pathLength);
    folders_.Offer(folder.bytes, [&] {
      // Opened at 120 counted files and closed at 150, a folder holds 30, those in its subfolders
      // included.
      const std::uint64_t files = std::min<std::uint64_t>(totals_.totalFiles - folder.filesAtOpening,
                                                          std::numeric_limits<std::uint32_t>::max());
      // "C:" has no backslash, so npos + 1 gives 0 and the whole path is the name. The folder is
      // already popped, so the stack's size is the number of its ancestors.
      return DiskScanFolder{.name = path_.substr(path_.rfind(L'\\') + 1),
                            .path = path_,
                            .size = folder.bytes,
                            .fileCount = static_cast<std::uint32_t>(files),
                            .depth = static_cast<std::uint32_t>(cursors_.size())};
    });
  }

  void PostScanProgressIfDue() {
    const std::uint64_t now = request_.nowMs();
    if (now - last_report_ms_ < kReportPeriodMs) return;
    last_report_ms_ = now;
    report_(MakeDiskScanUpdate(false));
  }

  double ScanProgressFraction() const {
    if (request_.expectedBytes == 0) return 0;
    // The estimate can be too low: 120 bytes counted of 100 expected give 0.99, not 1.2.
    return std::min(static_cast<double>(totals_.totalBytes) / static_cast<double>(request_.expectedBytes),
                    kHighestUnfinishedProgress);
  }

  DiskScanUpdate MakeDiskScanUpdate(bool finished) const {
    DiskScanUpdate update = totals_;
    update.largestFolders = folders_.Sorted();
    update.largestFiles = files_.Sorted();
    update.progress = finished ? 1 : ScanProgressFraction();
    update.finished = finished;
    return update;
  }

  IDirectorySource& source_;
  const DiskScanRequest& request_;
  const std::function<void(DiskScanUpdate)>& report_;
  std::uint64_t last_report_ms_;
  std::wstring path_;
  std::vector<DirectoryCursor> cursors_;
  DiskScanUpdate totals_;  // without the lists
  LargestEntries<DiskScanFolder> folders_{kKeptFolders};
  LargestEntries<DiskScanFile> files_{kKeptFiles};
  std::unordered_set<FileIdentity, FileIdentityHash> linked_files_;
};

}  // namespace

void ScanDiskSpace(IDirectorySource& source, const DiskScanRequest& request,
                   const std::function<void(DiskScanUpdate)>& report) {
  DiskScan(source, request, report).Run();
}

}  // namespace zorv::host
