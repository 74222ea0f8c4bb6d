// The scan that the Disk Space page shows: it starts, pauses and stops the worker, and keeps the newest record.
// User-interface thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/diskspace/disk_scan.h"
#include "host/shell/background_poll.h"
#include "host/shell/latest_result.h"
#include "host/shell/message_router.h"

namespace zorv::host {

struct DiskScanStatus {
  std::optional<DiskScanUpdate> record;  // the newest; it stays after a stop
  bool scanning = false;                 // paused or not
  bool paused = false;
  std::optional<double> remainingSeconds;
  // The last scan's, which stays in the picture until this one sends its first record.
  std::optional<DiskScanUpdate> previous;
  // Measured against nothing, its progress stays at 0 until the end, and tells nothing.
  bool withoutEstimate = false;

  bool HasResult() const { return record && record->finished; }
  double Progress() const { return record ? record->progress : 0; }
};

// Nothing while too little is done to tell.
std::optional<double> EstimateRemainingSeconds(double elapsed_seconds, double progress);

using DiskScanner = std::function<void(const DiskScanRequest&, const std::function<void(DiskScanUpdate)>& report)>;
void ScanRealFolders(DiskScanRequest request, const std::function<void(DiskScanUpdate)>& report);

class DiskScanSession {
 public:
  // `changed` hears whether there is a new record, besides whatever else changed.
  DiskScanSession(MessageRouter& messages, BackgroundPoll& poll, DiskScanner scanner,
                  std::function<void(bool new_record)> changed);

  const DiskScanStatus& Status() const { return status_; }

  // Never waits: when a stopped scan is still winding down, the new one follows it.
  void Start(std::vector<std::wstring> roots, std::uint64_t expected_bytes);
  void TogglePause();
  void Stop();
  // Of a scan that is over: what it measured is of a target that is no longer chosen.
  void Forget();
  // On this thread, for the self-test.
  void RunInline(const std::wstring& folder);

 private:
  struct Progress {
    std::uint64_t scanId;
    DiskScanUpdate record;
  };
  struct Ended {};

  void Collect();
  void End();

  BackgroundPoll& poll_;
  const DiskScanner scanner_;
  const std::function<void(bool)> changed_;
  DiskScanStatus status_;
  std::uint64_t scan_id_ = 0;
  std::uint64_t start_tick_ = 0;
  std::atomic<bool> pause_flag_ = false;
  Handoff<Progress> progress_;
  LatestResult<Ended> worker_;  // last, so that it is joined before the rest goes
};

}  // namespace zorv::host
