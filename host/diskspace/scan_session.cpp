/*
 * Runs a scan on a worker and brings its records to the window's thread. Start hands the worker a
 * request, whose reports go into progress_; messages and the poll then lead to Collect, which
 * moves the newest record into status_ and calls changed_. Each record carries the id of its scan,
 * and End raises the current id, so late records of a stopped scan are dropped.
 */
#include "host/diskspace/scan_session.h"

#include <system_error>

#include "host/diskspace/windows_directories.h"
#include "host/shell/window_messages.h"

namespace zorv::host {

// Assumes that the rest goes at the average speed so far: 30 seconds at 0.25 give 120 in all, so
// 90 remain. The threshold also keeps a progress of 0 out of the division.
std::optional<double> EstimateRemainingSeconds(double elapsed_seconds, double progress) {
  constexpr double kTellingProgress = 0.02;
  if (progress <= kTellingProgress) return std::nullopt;
  return elapsed_seconds / progress - elapsed_seconds;
}

void ScanRealFolders(DiskScanRequest request, const std::function<void(DiskScanUpdate)>& report) {
  for (std::wstring& root : request.roots) root = FullPathOf(root);
  WindowsDirectories directories;
  ScanDiskSpace(directories, request, report);
}

DiskScanSession::DiskScanSession(MessageRouter& messages, BackgroundPoll& poll, DiskScanner scanner,
                                 std::function<void(bool)> changed)
    : poll_(poll),
      scanner_(std::move(scanner)),
      changed_(std::move(changed)),
      progress_(messages.Window(), WM_APP_DISK_SCAN_PROGRESS),
      worker_(messages.Window(), WM_APP_DISK_SCAN_FINISHED) {
  messages.OnMessage(WM_APP_DISK_SCAN_PROGRESS, [this](const Message&) { Collect(); });
  poll.Add(WM_APP_DISK_SCAN_FINISHED, [this] { return worker_.IsAwaited(); }, [this] { Collect(); });
  messages.OnShutdown([this] { End(); });
}

void DiskScanSession::Start(std::vector<std::wstring> roots, std::uint64_t expected_bytes) {
  if (status_.scanning) return;
  // A scan stopped before its first record has none to pass on, so the older picture is kept
  // instead.
  status_ = {.scanning = true,
             .previous = std::move(status_.record ? status_.record : status_.previous),
             .withoutEstimate = expected_bytes == 0};
  start_tick_ = GetTickCount64();
  try {
    // The id is copied now, on this thread. Read later by the worker, it could already be that of
    // a newer scan.
    worker_.Request([this, id = scan_id_, roots = std::move(roots), expected_bytes](const std::stop_token& stop) {
      scanner_({roots, expected_bytes, &pause_flag_, stop, GetTickCount64},
               [&](DiskScanUpdate record) { progress_.Put({id, std::move(record)}); });
      return Ended{};
    });
  } catch (const std::system_error&) {
    End();  // no thread could be started
  }
  poll_.UpdateBusyAnimationTimer();
  changed_(false);
}

void DiskScanSession::TogglePause() {
  if (!status_.scanning) return;
  // The worker watches the atomic flag, the page reads the status; both change together.
  pause_flag_ = status_.paused = !status_.paused;
  changed_(false);
}

void DiskScanSession::Stop() {
  End();
  changed_(false);
}

void DiskScanSession::Forget() {
  if (status_.scanning) return;
  status_ = {};
  changed_(false);
}

void DiskScanSession::RunInline(const std::wstring& folder) {
  End();
  status_ = {};
  scanner_({.roots = {folder}, .nowMs = GetTickCount64},
           [this](DiskScanUpdate record) { status_.record = std::move(record); });
  changed_(true);
}

void DiskScanSession::Collect() {
  // In this order, the last record cannot slip in between the two.
  const bool worker_ended = worker_.Take().has_value();
  std::optional<Progress> progress = progress_.Take();
  const bool new_record = progress && progress->scanId == scan_id_;
  if (!worker_ended && !new_record) return;

  if (new_record) {
    status_.record = std::move(progress->record);
    // The new scan has its own picture from here on.
    status_.previous.reset();
    status_.remainingSeconds =
        EstimateRemainingSeconds(static_cast<double>(GetTickCount64() - start_tick_) / 1000, status_.Progress());
  }
  // A worker that ends without a finished record has thrown; what it had counted stays, as after a stop.
  if (worker_ended || status_.HasResult()) End();
  // Called after End, so that the listener already sees a finished scan as no longer running.
  changed_(new_record);
}

// Whatever the worker still sends carries an old id.
void DiskScanSession::End() {
  // The record is left alone, which is how a stopped scan's figures stay on screen.
  worker_.Cancel();
  ++scan_id_;
  pause_flag_ = status_.paused = status_.scanning = false;
}

}  // namespace zorv::host
