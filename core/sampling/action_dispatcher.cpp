#include "core/sampling/action_dispatcher.h"

namespace zorv::core {
namespace {

constexpr std::int32_t kLowestSignal = 1, kHighestSignal = 127;

bool IsSignal(std::optional<std::int32_t> number) {
  return number && *number >= kLowestSignal && *number <= kHighestSignal;
}

ActionResult Unresolved(const ResolveResult& resolved) {
  switch (resolved.status) {
    case ResolveStatus::kResolved:
      return {ActionStatus::kFailed, resolved.osError, "action.resolve.invalid"};
    case ResolveStatus::kGone:
      return {ActionStatus::kTargetGone, resolved.osError, "action.targetGone"};
    case ResolveStatus::kAccessDenied:
      return {ActionStatus::kAccessDenied, resolved.osError, "action.accessDenied"};
    case ResolveStatus::kUnsupported:
      return {ActionStatus::kUnsupported, resolved.osError, "action.unsupported"};
    case ResolveStatus::kFailed:
      return {ActionStatus::kFailed, resolved.osError, "action.resolve.failed"};
  }
  return {ActionStatus::kFailed, resolved.osError};
}

bool IsSameProcess(const ProcessKey& a, const ProcessKey& b) {
  return a == b && (!a.discriminator || !b.discriminator || a.discriminator == b.discriminator);
}

}  // namespace

ActionResult ActionDispatcher::Execute(const ActionRequest& request) const {
  if (request.kind == ActionKind::kSetPriority && !request.priorityLevel) {
    return {ActionStatus::kInvalid, 0, "action.priority.missing"};
  }
  if (request.kind == ActionKind::kSignal && !IsSignal(request.signalNumber)) {
    return {ActionStatus::kInvalid, 0, "action.signal.invalid"};
  }

  const ResolveResult resolved = resolver_.Resolve(request.target);
  if (resolved.status != ResolveStatus::kResolved || !resolved.process) return Unresolved(resolved);
  if (!IsSameProcess(resolved.process->Key(), request.target)) {
    return {ActionStatus::kTargetGone, 0, "action.targetChanged"};
  }
  return backend_.Execute(*resolved.process, request);
}

}  // namespace zorv::core
