// Ends Windows Explorer and sees to it that a shell comes back. The work is a worker's; only a failure is reported.
#pragma once

#include <stop_token>

#include "host/shell/background_poll.h"
#include "host/shell/latest_result.h"
#include "host/shell/process_links.h"
#include "host/tools/desktop_shell.h"

namespace zorv::host {

enum class ExplorerRestartOutcome { kNotEnded, kNotStarted, kRestarted, kStopped };

// Can take many seconds.
ExplorerRestartOutcome RunExplorerRestart(IDesktopShell& shell, const std::stop_token& stop);

// User-interface thread only.
class ExplorerRestart final : public IExplorerRestart {
 public:
  ExplorerRestart(MessageRouter& messages, BackgroundPoll& poll, IDesktopShell& shell = WindowsDesktopShell());

  // Does nothing while a restart is under way.
  void RestartExplorer() override;

 private:
  void ShowExplorerRestartFailure(ExplorerRestartOutcome outcome) const;

  HWND window_;
  BackgroundPoll& poll_;
  IDesktopShell& shell_;
  LatestResult<ExplorerRestartOutcome> outcome_;
};

}  // namespace zorv::host
