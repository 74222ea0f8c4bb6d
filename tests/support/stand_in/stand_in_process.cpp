#include "tests/support/stand_in/stand_in_process.h"

#include <iterator>
#include <stdexcept>

#include "platform/process_identity.h"
#include "tests/support/locations.h"
#include "tests/support/start_process.h"

namespace zorv::tests {
namespace {

constexpr DWORD kStartTimeoutMs = 60'000;

// Closed by the system when this program ends, however it does, which ends every stand-in.
HANDLE StandInJob() {
  static const platform::OwnedHandle kJob = [] {
    platform::OwnedHandle job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    return job;
  }();
  return kJob.Get();
}

}  // namespace

StandInProcess::StandInProcess(StandInKind kind, const std::wstring& arguments) {
  const std::wstring command = L'"' + TestProgramPath("stand_in.exe").make_preferred().wstring() + L"\" " +
                               std::to_wstring(static_cast<int>(kind)) + L' ' + arguments;
  STARTUPINFOW startup{.cb = sizeof(startup)};
  PROCESS_INFORMATION started{};
  if (!StartProcess(command, startup, started, {.flags = CREATE_SUSPENDED | DETACHED_PROCESS})) {
    throw std::runtime_error("The stand-in could not be started: error " + std::to_string(GetLastError()));
  }
  process_.Reset(started.hProcess);
  thread_.Reset(started.hThread);
  key_ = {started.dwProcessId, platform::ReadProcessStartTime(Handle()).value_or(0)};
  AssignProcessToJobObject(StandInJob(), Handle());

  const platform::OwnedHandle ready(CreateEventW(nullptr, TRUE, FALSE, StandInReadyEventName(key_.pid).c_str()));
  ResumeThread(MainThread());
  const HANDLE outcomes[] = {ready.Get(), Handle()};
  if (WaitForMultipleObjects(std::size(outcomes), outcomes, FALSE, kStartTimeoutMs) != WAIT_OBJECT_0) {
    throw std::runtime_error("The stand-in did not become ready");
  }
}

StandInProcess::~StandInProcess() {
  if (process_ && TerminateProcess(Handle(), 0)) WaitForExit();
}

std::optional<DWORD> StandInProcess::WaitForExit(DWORD milliseconds) const {
  DWORD exit_code = 0;
  if (WaitForSingleObject(Handle(), milliseconds) != WAIT_OBJECT_0 || !GetExitCodeProcess(Handle(), &exit_code))
    return {};
  return exit_code;
}

}  // namespace zorv::tests
