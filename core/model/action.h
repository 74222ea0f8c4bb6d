// What the user can ask to have done to a process, and how it went.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/process_key.h"

namespace zorv::core {

enum class ActionKind {
  kEnd = 0,  // asks the process's windows to close; force quits one that has none
  kForceQuit = 1,
  kSuspend = 2,
  kResume = 3,
  kSignal = 4,
  kSetPriority = 5,
  kEfficiencyMode = 6,
};

namespace priority_level {
inline constexpr std::int32_t kRealtime = -20, kHigh = -10, kAboveNormal = -5, kNormal = 0, kBelowNormal = 5,
                              kIdle = 10;
}  // namespace priority_level

struct ActionRequest {
  ActionKind kind = ActionKind::kEnd;
  ProcessKey target;  // as the user saw it when choosing the action
  std::optional<std::int32_t> priorityLevel;
  std::optional<std::int32_t> signalNumber;
};

enum class ActionStatus {
  kOk = 0,
  kCancelled = 1,
  kTargetGone = 2,
  kAccessDenied = 3,
  kUnsupported = 4,
  kInvalid = 5,
  kBusy = 6,
  kTimedOut = 7,
  kFailed = 8,
};

struct ActionResult {
  ActionStatus status = ActionStatus::kFailed;
  std::int64_t osError = 0;               // a Win32 error, or a sign-extended NTSTATUS
  std::string messageKey;                 // such as "action.targetGone"
  std::optional<std::string> outputPath;  // a file that the action wrote
};

inline ActionResult MakeActionSuccess() { return {ActionStatus::kOk, 0, "action.success"}; }

}  // namespace zorv::core
