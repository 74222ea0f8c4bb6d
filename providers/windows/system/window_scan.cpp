#include "providers/windows/system/window_scan.h"

#include <windows.h>

#include <optional>

#include "platform/process_identity.h"
#include "platform/win32_errors.h"
#include "providers/windows/system/top_level_windows.h"

namespace zorv::providers {
namespace {

constexpr std::size_t kMaximumWindows = 0x10000;
constexpr std::size_t kMaximumWindowOwners = 0x4000;
constexpr UINT kTitleTimeoutMs = 50;

// False for a hung window too.
bool AnswersWithTitle(HWND window) {
  DWORD_PTR length = 0;
  return SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, kTitleTimeoutMs,
                             &length) != 0 &&
         length != 0;
}

VisibleWindowScan Failed(DWORD error, const char* note) {
  return {.error = platform::ErrorOrGenFailure(error), .note = note};
}

VisibleWindowScan Cancelled() {
  return {.cancelled = true, .error = ERROR_CANCELLED, .note = "Top-level window enumeration cancelled"};
}

struct WindowOwners {
  ProcessKeySet verified;
  ProcessKeySet unverified;  // so that another window of theirs is not read again
};

// Returns the failure that ends the scan, if there is one. A window whose process cannot be told apart from one that
// reused its id, having just ended or belonging to another user, is left out alone: it says nothing of other windows.
std::optional<VisibleWindowScan> AddWindowOwner(HWND window, const ProcessIdMap& processes, WindowOwners& owners) {
  if (!IsMainWindow(window) || !AnswersWithTitle(window)) return std::nullopt;
  const DWORD pid = WindowProcessId(window);
  if (pid == 0) return std::nullopt;  // the window has gone since it was listed
  const auto listed = processes.find(pid);
  if (listed == processes.end()) return std::nullopt;
  const core::ProcessKey& key = listed->second;
  if (owners.verified.contains(key) || owners.unverified.contains(key)) return std::nullopt;
  if (owners.verified.size() >= kMaximumWindowOwners) {
    return Failed(ERROR_MORE_DATA, "Top-level window enumeration exceeded the process limit");
  }
  (platform::ReadProcessIdentity(pid) == key ? owners.verified : owners.unverified).insert(key);
  return std::nullopt;
}

}  // namespace

VisibleWindowScan EnumerateVisibleWindows(const ProcessIdMap& processes, const core::SampleRequest& request) {
  WindowOwners owners;
  std::optional<VisibleWindowScan> failure;
  std::size_t windows = 0;
  SetLastError(ERROR_SUCCESS);
  const bool finished = ForEachTopLevelWindow([&](HWND window) {
    if (request.stopToken.stop_requested()) return false;
    failure = windows++ < kMaximumWindows
                  ? AddWindowOwner(window, processes, owners)
                  : Failed(ERROR_MORE_DATA, "Top-level window enumeration exceeded the window limit");
    return !failure;
  });
  const DWORD error = GetLastError();

  if (request.stopToken.stop_requested()) return Cancelled();
  if (failure) return *failure;
  if (!finished) return Failed(error, "EnumWindows failed");
  return {.processes = std::move(owners.verified),
          .succeeded = true,
          .note = "Visible top-level windows enumerated with process identity validation"};
}

ProcessKeySet FindNotRespondingProcesses(const ProcessIdMap& processes, const core::SampleRequest& request) {
  ProcessKeySet hung;
  std::size_t windows = 0;
  ForEachTopLevelWindow([&](HWND window) {
    if (request.stopToken.stop_requested() || windows++ >= kMaximumWindows) return false;
    if (!IsMainWindow(window) || !IsHungAppWindow(window)) return true;
    const auto listed = processes.find(WindowProcessId(window));
    if (listed == processes.end() || hung.contains(listed->second)) return true;
    if (platform::ReadProcessIdentity(listed->first) == listed->second) hung.insert(listed->second);
    return true;
  });
  if (request.stopToken.stop_requested()) hung.clear();
  return hung;
}

}  // namespace zorv::providers
