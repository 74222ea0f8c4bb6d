// A real process for tests to observe and act on. Use it with `USES zorv_stand_in_process RUNS stand_in`.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "core/model/process_key.h"
#include "platform/owned.h"

namespace zorv::tests {

enum class StandInKind {
  kIdle,
  kBusy,            // keeps one processor occupied
  kWindow,          // shows a titled window, and exits with 0 when that is closed
  kStubbornWindow,  // ignores the request to close
  kHungWindow,      // never looks at its messages
  kHolder,          // holds a pipe, the key HKCU\Software, and the file that its first argument names
};

inline std::wstring StandInReadyEventName(DWORD pid) { return L"ZorvStandInReady" + std::to_wstring(pid); }

// Ready once constructed, and ended when destroyed or when the test program dies. Throws when it does not start.
class StandInProcess {
 public:
  // `arguments` are appended to the command line as they stand.
  explicit StandInProcess(StandInKind kind = StandInKind::kIdle, const std::wstring& arguments = {});
  StandInProcess(StandInProcess&&) = default;
  ~StandInProcess();

  core::ProcessKey Key() const { return key_; }
  HANDLE Handle() const { return process_.Get(); }
  HANDLE MainThread() const { return thread_.Get(); }

  // The exit code; nothing when it is still running after that time.
  std::optional<DWORD> WaitForExit(DWORD milliseconds = 20'000) const;
  bool IsRunning() const { return !WaitForExit(0); }

 private:
  platform::OwnedHandle process_, thread_;
  core::ProcessKey key_;
};

}  // namespace zorv::tests
