#include "platform/process_identity.h"

namespace zorv::platform {

std::optional<std::uint64_t> ReadProcessStartTime(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
  return FileTimeTicks(created);
}

std::optional<core::ProcessKey> ReadProcessIdentity(std::uint32_t pid, DWORD access) {
  const OwnedHandle process(OpenProcess(access, FALSE, pid));
  if (!process) return std::nullopt;
  const auto start_time = ReadProcessStartTime(process.Get());
  if (!start_time) return std::nullopt;
  return core::ProcessKey{pid, *start_time};
}

VerifiedProcess OpenVerifiedProcess(const core::ProcessKey& key, DWORD access) {
  OwnedHandle process(OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, key.pid));
  if (!process) return {.outcome = OpenOutcome::kOpenFailed, .error = GetLastError()};
  const auto start_time = ReadProcessStartTime(process.Get());
  if (!start_time) return {.outcome = OpenOutcome::kTimesUnreadable, .error = GetLastError()};
  if (*start_time != key.startTime) return {.outcome = OpenOutcome::kAnotherProcess};
  return {.handle = std::move(process), .outcome = OpenOutcome::kOpened};
}

}  // namespace zorv::platform
