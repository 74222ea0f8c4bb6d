// Opening a process by its identity. An id alone may already name another process; an open handle keeps the id from
// being reused, so what was checked through the handle stays true while it is held. Usable from any thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "core/model/process_key.h"
#include "platform/owned.h"

namespace zorv::platform {

constexpr std::uint64_t FileTimeTicks(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// After a failure of these two, the thread's last error says why.
std::optional<std::uint64_t> ReadProcessStartTime(HANDLE process);
std::optional<core::ProcessKey> ReadProcessIdentity(std::uint32_t pid,
                                                    DWORD access = PROCESS_QUERY_LIMITED_INFORMATION);

enum class OpenOutcome { kOpened, kOpenFailed, kTimesUnreadable, kAnotherProcess };

struct VerifiedProcess {
  OwnedHandle handle;  // only when opened
  OpenOutcome outcome = OpenOutcome::kOpenFailed;
  DWORD error = ERROR_SUCCESS;  // of the call that failed

  explicit operator bool() const { return outcome == OpenOutcome::kOpened; }
};

// Opens with `access` and the right to read the creation time, which must then be the key's.
VerifiedProcess OpenVerifiedProcess(const core::ProcessKey& key, DWORD access = 0);

}  // namespace zorv::platform
