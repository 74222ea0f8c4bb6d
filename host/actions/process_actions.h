// Asks the user, and then has one action carried out on a set of processes. The processes are fixed before the
// question, because snapshots go on changing the selection behind it. User-interface thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/sampling/action_dispatcher.h"
#include "host/actions/user_messages.h"
#include "host/shell/management_jobs.h"
#include "host/shell/table_view.h"

namespace zorv::host {

enum class ProcessCommand { kForceQuit, kEndTree, kForceQuitTree, kSuspend, kResume, kEfficiencyMode };

class ProcessActions {
 public:
  using Keys = std::vector<core::ProcessKey>;

  ProcessActions(MessageRouter& messages, const SettingsStore& settings, const SnapshotFeed& snapshots,
                 const PageHost& pages, const TableView& table, IManagementJobs& jobs,
                 const core::ActionDispatcher& dispatcher, ShowUserMessage show);

  // Of the table's selected rows that have not exited, by ascending id.
  Keys SelectedProcessKeys() const;

  // For the table's selection.
  void ConfirmEndTask();
  void ControlProcesses(ProcessCommand command, Keys keys);
  void SetPriority(std::int32_t level, Keys keys);

 private:
  bool IsEndTaskKey(const MSG& message) const;
  std::wstring EndTaskQuestion(std::size_t process_count) const;
  bool Confirm(std::wstring question, std::wstring_view caption, UINT icon = MB_ICONWARNING) const;
  void Queue(std::wstring label, const core::ActionRequest& request, Keys keys);

  const SettingsStore& settings_;
  const SnapshotFeed& snapshots_;
  const PageHost& pages_;
  const TableView& table_;
  IManagementJobs& jobs_;
  const core::ActionDispatcher& dispatcher_;
  ShowUserMessage show_;
};

}  // namespace zorv::host
