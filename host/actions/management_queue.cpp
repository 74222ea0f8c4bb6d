#include "host/actions/management_queue.h"

#include <utility>

#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/shell/control_ids.h"
#include "host/shell/main_window.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

using core::ActionStatus;

template <typename T>
std::optional<T> PopFront(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  std::optional<T> front = std::move(queue.front());
  queue.pop_front();
  return front;
}

// The work is gone on return, and with it any handle that it held.
core::ActionResult RunWork(ManagementJob& job, const std::stop_token& stop) {
  try {
    return std::exchange(job.work, nullptr)(stop);
  } catch (...) {
    return {ActionStatus::kFailed, 0, "action.failed"};
  }
}

}  // namespace

const wchar_t* ActionFailureText(ActionStatus status) {
  switch (status) {
    case ActionStatus::kOk:
      return L"";
    case ActionStatus::kCancelled:
      return N_(L"The operation was cancelled.");
    case ActionStatus::kTargetGone:
      return N_(L"The selected process is no longer available.");
    case ActionStatus::kAccessDenied:
      return N_(L"Access was denied by Windows.");
    case ActionStatus::kUnsupported:
      return N_(L"This operation is not supported by the current provider.");
    case ActionStatus::kInvalid:
      return N_(L"The requested operation was not valid.");
    case ActionStatus::kBusy:
      return N_(L"The provider is busy with another operation.");
    case ActionStatus::kTimedOut:
      return N_(L"The operation timed out.");
    case ActionStatus::kFailed:
      break;
  }
  return N_(L"Windows could not complete the operation.");
}

ManagementQueue::ManagementQueue(MessageRouter& messages, BackgroundPoll& poll, SnapshotFeed& snapshots,
                                 PageHost& pages, ShowUserMessage show)
    : messages_(messages),
      poll_(poll),
      snapshots_(snapshots),
      pages_(pages),
      show_(std::move(show)),
      window_(messages.Window()) {
  // One at a time, because a message box lets this run again before it returns.
  const auto report_results = [this] {
    while (const std::optional<ManagementJobResult> finished = TakeResult()) ShowActionResult(*finished);
  };
  poll.Add(WM_APP_ACTION_RESULT, [this] { return unreported_ > 0; }, report_results);
  messages.OnShutdown([this] { Stop(); });
}

bool ManagementQueue::QueueManagementJob(ManagementJob job) {
  if (messages_.IsShuttingDown()) return false;
  if (!Enqueue(std::move(job))) {
    show_({N_(L"Another management operation is still pending."), MB_ICONINFORMATION}, kProductName);
    return false;
  }
  wake_.notify_one();
  if (!worker_.joinable()) worker_ = std::jthread([this](const std::stop_token& stop) { RunManagementWorker(stop); });

  ++unreported_;
  poll_.UpdateBusyAnimationTimer();
  // Against a second click, until the command strip is next brought up to date.
  const HWND button = GetDlgItem(window_, IDC_PAGE_ACTION);
  if (button && GetFocus() == button) SetFocus(window_);  // which passes it on to the page
  EnableWindow(button, FALSE);
  return true;
}

bool ManagementQueue::Enqueue(ManagementJob job) {
  const std::scoped_lock lock(mutex_);
  if (waiting_.size() >= kMaxWaitingJobs) return false;
  waiting_.push_back(std::move(job));
  return true;
}

std::optional<ManagementJob> ManagementQueue::WaitForJob(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, stop, [this] { return !waiting_.empty(); });
  return stop.stop_requested() ? std::nullopt : PopFront(waiting_);
}

void ManagementQueue::RunManagementWorker(const std::stop_token& stop) {
  while (std::optional<ManagementJob> job = WaitForJob(stop)) {
    core::ActionResult result = RunWork(*job, stop);
    if (stop.stop_requested()) return;
    const std::scoped_lock lock(mutex_);
    finished_.push_back({std::move(*job), std::move(result)});
    PostMessageW(window_, WM_APP_ACTION_RESULT, 0, 0);
  }
}

std::optional<ManagementQueue::ManagementJobResult> ManagementQueue::TakeResult() {
  if (messages_.IsShuttingDown()) return std::nullopt;
  const std::scoped_lock lock(mutex_);
  return PopFront(finished_);
}

void ManagementQueue::ShowActionResult(const ManagementJobResult& finished) {
  const auto& [job, result] = finished;
  --unreported_;
  if (job.onResult) job.onResult(result);
  if (result.status != ActionStatus::kOk) {
    show_({ActionFailureText(result.status)}, job.label);
  } else {
    if (result.outputPath) {
      show_({TranslateText(L"The file was written to:") + L"\r\n" + Utf8ToWide(*result.outputPath), MB_ICONINFORMATION},
            job.label);
    }
    snapshots_.RequestRefreshNow();
  }
  pages_.UpdateCommandStrip();
}

void ManagementQueue::Stop() {
  worker_.request_stop();
  const std::scoped_lock lock(mutex_);
  waiting_.clear();
}

}  // namespace zorv::host
