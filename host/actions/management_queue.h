// The management worker, and the reporting of what its jobs came to. The methods are for the user-interface thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "host/actions/user_messages.h"
#include "host/shell/background_poll.h"
#include "host/shell/management_jobs.h"
#include "host/shell/page_host.h"

namespace zorv::host {

// English; empty for a success.
const wchar_t* ActionFailureText(core::ActionStatus status);

class ManagementQueue final : public IManagementJobs {
 public:
  static constexpr std::size_t kMaxWaitingJobs = 8;

  ManagementQueue(MessageRouter& messages, BackgroundPoll& poll, SnapshotFeed& snapshots, PageHost& pages,
                  ShowUserMessage show);

  bool QueueManagementJob(ManagementJob job) override;

 private:
  struct ManagementJobResult {
    ManagementJob job;
    core::ActionResult result;
  };

  bool Enqueue(ManagementJob job);
  std::optional<ManagementJob> WaitForJob(const std::stop_token& stop);
  void RunManagementWorker(const std::stop_token& stop);
  std::optional<ManagementJobResult> TakeResult();
  void ShowActionResult(const ManagementJobResult& finished);
  void Stop();

  MessageRouter& messages_;
  BackgroundPoll& poll_;
  SnapshotFeed& snapshots_;
  PageHost& pages_;
  ShowUserMessage show_;
  const HWND window_;
  int unreported_ = 0;

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<ManagementJob> waiting_;
  std::deque<ManagementJobResult> finished_;
  std::jthread worker_;  // last, so that it is joined before the rest goes
};

}  // namespace zorv::host
