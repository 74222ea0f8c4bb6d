#include "providers/windows/inventory/srum_repair.h"

#include <windows.h>

#include "platform/environment.h"
#include "platform/owned.h"
#include "platform/paths.h"
#include "providers/windows/inventory/srum_copy.h"

namespace zorv::providers {
namespace {

using platform::OwnedHandle;

constexpr DWORD kTerminationWaitMs = 250;

// Ends the tool even if this process is killed. Without a job the repair runs all the same.
OwnedHandle CreateKillOnCloseJob() {
  OwnedHandle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job) SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
  return job;
}

OwnedHandle StartRepair(const std::wstring& tool, const std::wstring& database, const OwnedHandle& job) {
  std::wstring command = L'"' + tool + L"\" /p \"" + database + L"\" /o";  // repair, without the banner
  const std::wstring folder = SrumDatabaseFolder(database);
  STARTUPINFOW startup = {.cb = sizeof(startup), .dwFlags = STARTF_USESHOWWINDOW, .wShowWindow = SW_HIDE};
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
    return {};
  }
  const OwnedHandle thread(started.hThread);
  if (job) AssignProcessToJobObject(job.Get(), started.hProcess);
  ResumeThread(thread.Get());
  return OwnedHandle(started.hProcess);
}

// Empty when the tool has ended with success.
std::string AwaitRepair(HANDLE process, const SrumReadBudget& budget) {
  while (const DWORD slice = budget.WaitSlice()) {
    const DWORD wait = WaitForSingleObject(process, slice);
    if (wait == WAIT_TIMEOUT) continue;
    DWORD exit_code = 0;
    if (wait != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &exit_code)) {
      const DWORD failure = GetLastError();
      return WithWin32Error("esentutl /p repair could not be waited for", failure);
    }
    return exit_code == 0 ? "" : "esentutl /p repair failed (exit code " + std::to_string(exit_code) + ")";
  }
  return std::string(SrumReadOutcomeText(budget.Check())) + " (while repairing the scratch copy)";
}

}  // namespace

bool RepairSrumScratchCopy(const std::wstring& tool, const std::wstring& database, std::string& error,
                           const SrumReadBudget& budget) {
  if (const SrumReadOutcome outcome = budget.Check(); outcome != SrumReadOutcome::kNone) {
    error = std::string(SrumReadOutcomeText(outcome)) + " (before repairing the scratch copy)";
    return false;
  }
  const OwnedHandle job = CreateKillOnCloseJob();
  const OwnedHandle process = StartRepair(tool, database, job);
  if (!process) {
    const DWORD failure = GetLastError();
    error = WithWin32Error("Could not start esentutl.exe", failure);
    return false;
  }
  error = AwaitRepair(process.Get(), budget);
  if (WaitForSingleObject(process.Get(), 0) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), 1);
    WaitForSingleObject(process.Get(), kTerminationWaitMs);
  }
  return error.empty();
}

bool RepairSrumScratchCopy(const std::wstring& database, std::string& error, const SrumReadBudget& budget) {
  const std::wstring system = platform::SystemFolder();
  if (system.empty()) {
    error = "GetSystemDirectoryW failed";
    return false;
  }
  return RepairSrumScratchCopy(platform::JoinPath(system, L"esentutl.exe"), database, error, budget);
}

}  // namespace zorv::providers
