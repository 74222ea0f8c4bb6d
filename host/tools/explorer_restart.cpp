#include "host/tools/explorer_restart.h"

#include <algorithm>
#include <system_error>

#include "host/render/controls.h"
#include "host/render/translation.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

using Outcome = ExplorerRestartOutcome;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kTimeForWindowsToRestart = 3s;
constexpr std::chrono::milliseconds kTimeForExplorerToStart = 10s;
constexpr std::chrono::milliseconds kLookInterval = 100ms;

}  // namespace

Outcome RunExplorerRestart(IDesktopShell& shell, const std::stop_token& stop) {
  const std::optional<core::ProcessKey> before = shell.ReadShellIdentity();
  const std::vector<core::ProcessKey> ended = shell.EndSessionExplorers(stop);

  const auto look = [&] {
    if (stop.stop_requested()) return Outcome::kStopped;
    const std::optional<core::ProcessKey> current = shell.ReadShellIdentity();
    if (!current || std::ranges::find(ended, *current) != ended.end()) return Outcome::kNotStarted;
    return current == before ? Outcome::kNotEnded : Outcome::kRestarted;
  };
  const auto await_new_shell = [&](std::chrono::milliseconds limit) {
    for (auto waited = 0ms;; waited += kLookInterval) {
      const Outcome outcome = look();
      if (outcome == Outcome::kRestarted || outcome == Outcome::kStopped || waited >= limit) return outcome;
      shell.Pause(kLookInterval);
    }
  };

  // Windows usually brings the shell back by itself, and a second Explorer would only open a folder.
  const Outcome unaided = await_new_shell(kTimeForWindowsToRestart);
  if (unaided != Outcome::kNotStarted) return unaided;
  return await_new_shell(shell.StartExplorer() ? kTimeForExplorerToStart : 0ms);
}

ExplorerRestart::ExplorerRestart(MessageRouter& messages, BackgroundPoll& poll, IDesktopShell& shell)
    : window_(messages.Window()), poll_(poll), shell_(shell), outcome_(window_, WM_APP_EXPLORER_RESTART_FAILED) {
  poll.Add(
      WM_APP_EXPLORER_RESTART_FAILED, [this] { return outcome_.IsAwaited(); },
      [this] {
        if (const std::optional<Outcome> outcome = outcome_.Take()) ShowExplorerRestartFailure(*outcome);
      });
  messages.OnShutdown([this] { outcome_.Cancel(); });
}

void ExplorerRestart::RestartExplorer() {
  if (outcome_.IsAwaited()) return;
  try {
    outcome_.Request([&shell = shell_](const std::stop_token& stop) { return RunExplorerRestart(shell, stop); });
    poll_.UpdateBusyAnimationTimer();
  } catch (const std::system_error&) {
    outcome_.Cancel();
    ShowExplorerRestartFailure(Outcome::kNotEnded);
  }
}

void ExplorerRestart::ShowExplorerRestartFailure(Outcome outcome) const {
  if (outcome == Outcome::kRestarted || outcome == Outcome::kStopped) return;
  const wchar_t* const text =
      outcome == Outcome::kNotEnded
          ? N_(L"Ruru Zezidov could not end Windows Explorer. The desktop and taskbar were left as they are.")
          : N_(L"Ruru Zezidov ended Windows Explorer, but it did not start again. Use Run new task to start "
               L"explorer.exe.");
  ShowMessageBox(window_, text, N_(L"Restart"), MB_ICONWARNING);
}

}  // namespace zorv::host
