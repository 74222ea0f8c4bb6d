#include "providers/windows/system/process_actions.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/late_bound.h"
#include "platform/nt.h"
#include "platform/process_identity.h"
#include "providers/windows/system/process_priority.h"
#include "providers/windows/system/top_level_windows.h"

namespace zorv::providers {
namespace {

using core::ActionKind;
using core::ActionRequest;
using core::ActionResult;
using core::ActionStatus;

constexpr UINT kTerminatedExitCode = 1;

// What OpenProcess says of an id that no process has.
bool MeansGone(DWORD error) { return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_FOUND; }

ActionResult Unsupported() { return {ActionStatus::kUnsupported, ERROR_NOT_SUPPORTED, "action.unsupported"}; }
ActionResult TargetChanged(DWORD error) { return {ActionStatus::kTargetGone, error, "action.targetChanged"}; }

ActionResult ForceQuit(HANDLE process, const ActionRequest& /*request*/) {
  if (!TerminateProcess(process, kTerminatedExitCode)) return MakeActionErrorResult(GetLastError(), "terminate");
  return core::MakeActionSuccess();
}

// The open handle keeps the id from being reused, so a window with that id is the target's.
ActionResult EndTask(HANDLE process, const ActionRequest& request) {
  bool asked = false;
  ForEachTopLevelWindow([&](HWND window) {
    if (WindowProcessId(window) == request.target.pid && IsMainWindow(window)) {
      asked |= PostMessageW(window, WM_CLOSE, 0, 0) != FALSE;
    }
    return true;
  });
  return asked ? core::MakeActionSuccess() : ForceQuit(process, request);
}

ActionResult CallNative(HANDLE process, const char* export_name, const std::string& operation) {
  const auto call = platform::FindNtExport<platform::NtStatus NTAPI(HANDLE)>(export_name);
  if (!call) return MakeActionErrorResult(ERROR_CALL_NOT_IMPLEMENTED, operation);
  const platform::NtStatus status = call(process);
  if (platform::NtSuccess(status)) return core::MakeActionSuccess();
  return {status == platform::kStatusAccessDenied ? ActionStatus::kAccessDenied : ActionStatus::kFailed, status,
          "action." + operation + ".failed"};
}

ActionResult Suspend(HANDLE process, const ActionRequest& request) {
  // No thread would be left to resume this program.
  if (request.target.pid == GetCurrentProcessId()) return Unsupported();
  return CallNative(process, "NtSuspendProcess", "suspend");
}

ActionResult Resume(HANDLE process, const ActionRequest& /*request*/) {
  return CallNative(process, "NtResumeProcess", "resume");
}

ActionResult SetPriority(HANDLE process, const ActionRequest& request) {
  const auto wanted = request.priorityLevel ? PriorityClassFromLevel(*request.priorityLevel) : std::nullopt;
  if (!wanted) return MakeActionErrorResult(ERROR_INVALID_DATA, "priority");
  if (!SetPriorityClass(process, *wanted)) return MakeActionErrorResult(GetLastError(), "priority");
  // Without the privilege for it, a request for realtime succeeds and sets high.
  SetLastError(ERROR_SUCCESS);
  if (GetPriorityClass(process) == *wanted) return core::MakeActionSuccess();
  return {ActionStatus::kFailed, GetLastError(), "action.priority.readbackFailed"};
}

ActionResult EnterEfficiencyMode(HANDLE process, const ActionRequest& /*request*/) {
  // PROCESS_POWER_THROTTLING_STATE, with the execution speed both controlled and throttled.
  struct {
    ULONG version = 1, controlMask = 1, stateMask = 1;
  } throttled;
  constexpr int kProcessPowerThrottling = 4;
  const auto set_information = platform::FindExport<BOOL WINAPI(HANDLE, int, void*, DWORD)>(
      GetModuleHandleW(L"kernel32.dll"), "SetProcessInformation");
  if (!set_information) return MakeActionErrorResult(ERROR_CALL_NOT_IMPLEMENTED, "efficiency");

  const DWORD previous_class = GetPriorityClass(process);
  if (previous_class == 0 || !SetPriorityClass(process, IDLE_PRIORITY_CLASS)) {
    return MakeActionErrorResult(GetLastError(), "efficiency");
  }
  if (set_information(process, kProcessPowerThrottling, &throttled, sizeof(throttled)))
    return core::MakeActionSuccess();

  const DWORD error = GetLastError();
  if (!SetPriorityClass(process, previous_class)) return MakeActionErrorResult(GetLastError(), "efficiencyRestore");
  return MakeActionErrorResult(error, "efficiency");
}

struct Action {
  ActionKind kind;
  DWORD access;
  std::string_view operation;  // its word in message keys
  ActionResult (*carryOut)(HANDLE process, const ActionRequest& request);
};

constexpr Action kActions[] = {
    {ActionKind::kEnd, PROCESS_TERMINATE, "terminate", EndTask},
    {ActionKind::kForceQuit, PROCESS_TERMINATE, "terminate", ForceQuit},
    {ActionKind::kSuspend, PROCESS_SUSPEND_RESUME, "suspend", Suspend},
    {ActionKind::kResume, PROCESS_SUSPEND_RESUME, "resume", Resume},
    {ActionKind::kSetPriority, PROCESS_SET_INFORMATION, "priority", SetPriority},
    {ActionKind::kEfficiencyMode, PROCESS_SET_INFORMATION, "efficiency", EnterEfficiencyMode},
};

}  // namespace

core::ResolveResult WindowsProcessActions::Resolve(const core::ProcessKey& key) {
  using core::ResolveStatus;
  const platform::VerifiedProcess opened = platform::OpenVerifiedProcess(key);
  if (opened) {
    return {ResolveStatus::kResolved,
            std::make_shared<core::ResolvedProcess>(core::ProcessKey{key.pid, key.startTime})};
  }
  const bool gone = opened.outcome == platform::OpenOutcome::kAnotherProcess || MeansGone(opened.error);
  const ResolveStatus otherwise =
      opened.error == ERROR_ACCESS_DENIED ? ResolveStatus::kAccessDenied : ResolveStatus::kFailed;
  return {.status = gone ? ResolveStatus::kGone : otherwise, .osError = opened.error};
}

ActionResult WindowsProcessActions::Execute(const core::ResolvedProcess& process, const ActionRequest& request) {
  const Action* action = std::ranges::find(kActions, request.kind, &Action::kind);
  if (action == std::end(kActions)) return Unsupported();

  const platform::VerifiedProcess opened = platform::OpenVerifiedProcess(process.Key(), action->access);
  if (opened.outcome == platform::OpenOutcome::kOpenFailed)
    return MakeActionErrorResult(opened.error, action->operation);
  if (!opened || process.Key() != request.target) return TargetChanged(opened.error);
  return action->carryOut(opened.handle.Get(), request);
}

ActionResult MakeActionErrorResult(std::uint32_t error, std::string_view operation) {
  const auto result = [&](ActionStatus status, const char* suffix) {
    return ActionResult{status, error, "action." + std::string(operation) + suffix};
  };
  if (error == ERROR_ACCESS_DENIED || error == ERROR_PRIVILEGE_NOT_HELD) {
    return result(ActionStatus::kAccessDenied, ".accessDenied");
  }
  if (error == ERROR_INVALID_DATA) return result(ActionStatus::kInvalid, ".invalidArgument");
  if (MeansGone(error)) return result(ActionStatus::kTargetGone, ".targetGone");
  return result(ActionStatus::kFailed, ".failed");
}

}  // namespace zorv::providers
