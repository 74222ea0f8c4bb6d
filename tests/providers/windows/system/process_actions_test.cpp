/*
 * Runs process actions against real child processes and checks the effect on the child itself as
 * well as the reported result. A process key joins an id with a creation time, and the tests shift
 * that time by one to act as a process that reused the id. Most tests go through Act, which skips
 * Resolve and hands the key straight to Execute, so Execute has to verify the identity on its own.
 */
#include "providers/windows/system/process_actions.h"

#include <gtest/gtest.h>

#include "platform/process_identity.h"
#include "tests/support/stand_in/stand_in_process.h"

namespace zorv::providers {
namespace {

using core::ActionKind;
using core::ActionResult;
using core::ActionStatus;
using core::ProcessKey;
using core::ResolveStatus;
using tests::StandInKind;
using tests::StandInProcess;

constexpr ProcessKey kNobody{0x7FFFFFF0, 1};

// Puts the same key in the resolved process and in the request, so the two agree. A test that
// needs them to differ must call Execute itself.
ActionResult Act(ActionKind kind, const ProcessKey& key, std::optional<std::int32_t> level = {}) {
  return WindowsProcessActions().Execute(core::ResolvedProcess(key), {kind, key, level});
}

// SuspendThread returns the count from before the call, and ResumeThread takes the extra
// suspension back, so measuring leaves the thread as it was. A running thread gives 0.
DWORD SuspendCount(const StandInProcess& process) {
  const DWORD count = SuspendThread(process.MainThread());
  ResumeThread(process.MainThread());
  return count;
}

TEST(ProcessActions, ResolvesOnlyTheVeryProcess) {
  const StandInProcess child;
  WindowsProcessActions actions;
  const core::ResolveResult resolved = actions.Resolve(child.Key());
  ASSERT_EQ(resolved.status, ResolveStatus::kResolved);
  EXPECT_EQ(resolved.process->Key(), child.Key());

  // The id exists here, so opening it succeeds and there is no system error to report; only the
  // creation time gives it away. For `kNobody` the open itself fails with 87,
  // ERROR_INVALID_PARAMETER.
  const core::ResolveResult reused = actions.Resolve({child.Key().pid, child.Key().startTime + 1});
  EXPECT_EQ(std::tuple(reused.status, reused.osError, reused.process), std::tuple(ResolveStatus::kGone, 0, nullptr));
  const core::ResolveResult gone = actions.Resolve(kNobody);
  EXPECT_EQ(std::tuple(gone.status, gone.osError), std::tuple(ResolveStatus::kGone, 87));
}

TEST(ProcessActions, TheRightIdWithTheWrongCreationTimeHarmsNothing) {
  const StandInProcess child;
  const ProcessKey earlier{child.Key().pid, child.Key().startTime - 1};
  for (const ActionKind kind : {ActionKind::kEnd, ActionKind::kForceQuit, ActionKind::kResume, ActionKind::kSuspend,
                                ActionKind::kSetPriority, ActionKind::kEfficiencyMode}) {
    EXPECT_EQ(Act(kind, earlier, 10).messageKey, "action.targetChanged");
    // The resolved process is the real child but the request names another, so Execute must
    // compare the two keys as well. Level 10 is a valid priority, which leaves the identity as the
    // reason for refusing.
    const ActionResult mixed_up =
        WindowsProcessActions().Execute(core::ResolvedProcess(child.Key()), {kind, earlier, 10});
    EXPECT_EQ(mixed_up.status, ActionStatus::kTargetGone);
  }
  EXPECT_TRUE(child.IsRunning());
  EXPECT_EQ(SuspendCount(child), 0u);
  EXPECT_EQ(GetPriorityClass(child.Handle()), DWORD{NORMAL_PRIORITY_CLASS});
}

TEST(ProcessActions, EndTaskAsksAWindowAndTerminatesOnlyWithoutOne) {
  const StandInProcess polite(StandInKind::kWindow), stubborn(StandInKind::kStubbornWindow), windowless;
  const StandInProcess bystander(StandInKind::kWindow);
  // The stubborn window is asked first, so by the time the other two have exited it has had its
  // chance to close. Success for it means only that the window was asked.
  for (const StandInProcess* child : {&stubborn, &polite, &windowless}) {
    EXPECT_EQ(Act(ActionKind::kEnd, child->Key()).messageKey, "action.success");
  }
  // Exit code 0 shows that the process closed by itself, while 1 comes from being terminated.
  EXPECT_EQ(polite.WaitForExit(), 0u);
  EXPECT_EQ(windowless.WaitForExit(), 1u);
  EXPECT_TRUE(stubborn.IsRunning());

  EXPECT_EQ(Act(ActionKind::kForceQuit, stubborn.Key()).status, ActionStatus::kOk);
  EXPECT_EQ(stubborn.WaitForExit(), 1u);
  // This process has a window too, so the close request must reach only windows of the target.
  EXPECT_TRUE(bystander.IsRunning());
}

TEST(ProcessActions, SuspendsAndResumesAnyProcessButItsOwn) {
  const StandInProcess child;
  EXPECT_EQ(Act(ActionKind::kSuspend, child.Key()).status, ActionStatus::kOk);
  EXPECT_EQ(SuspendCount(child), 1u);
  EXPECT_EQ(Act(ActionKind::kResume, child.Key()).status, ActionStatus::kOk);
  EXPECT_EQ(SuspendCount(child), 0u);

  // The test process passes its true identity, so the refusal comes from the target being the
  // caller, not from a mismatched key.
  const ActionResult own = Act(ActionKind::kSuspend, *platform::ReadProcessIdentity(GetCurrentProcessId()));
  EXPECT_EQ(own.status, ActionStatus::kUnsupported);
  EXPECT_EQ(own.messageKey, "action.unsupported");
}

TEST(ProcessActions, SetsOnlyTheSixPriorities) {
  const StandInProcess child;
  // Lower levels mean higher priority. Level 0 comes after others because the child starts at
  // normal, where setting it would show no change.
  const std::pair<int, DWORD> levels[] = {{-10, HIGH_PRIORITY_CLASS},
                                          {-5, ABOVE_NORMAL_PRIORITY_CLASS},
                                          {10, IDLE_PRIORITY_CLASS},
                                          {0, NORMAL_PRIORITY_CLASS},
                                          {5, BELOW_NORMAL_PRIORITY_CLASS}};
  for (const auto& [level, priority_class] : levels) {
    EXPECT_EQ(Act(ActionKind::kSetPriority, child.Key(), level).status, ActionStatus::kOk);
    EXPECT_EQ(GetPriorityClass(child.Handle()), priority_class);
  }
  // A level between two known ones is refused, not rounded. The class stays below normal, as the
  // last loop step left it.
  EXPECT_EQ(Act(ActionKind::kSetPriority, child.Key(), 3).messageKey, "action.priority.invalidArgument");
  EXPECT_EQ(Act(ActionKind::kSetPriority, child.Key()).status, ActionStatus::kInvalid);
  EXPECT_EQ(GetPriorityClass(child.Handle()), DWORD{BELOW_NORMAL_PRIORITY_CLASS});
}

// Whether throttling succeeds depends on the system; either way the result must be the truth.
TEST(ProcessActions, EfficiencyModeHappensWhollyOrNotAtAll) {
  const StandInProcess child;
  const ActionResult result = Act(ActionKind::kEfficiencyMode, child.Key());
  // A failure must leave the class the child started with, so a lowered priority without
  // throttling does not count as an acceptable outcome.
  const DWORD expected = result.status == ActionStatus::kOk ? IDLE_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS;
  EXPECT_EQ(GetPriorityClass(child.Handle()), expected) << result.messageKey;
}

TEST(ProcessActions, FailuresNameTheOperationAndTheCause) {
  EXPECT_EQ(Act(ActionKind::kEnd, kNobody).messageKey, "action.terminate.targetGone");
  EXPECT_EQ(Act(ActionKind::kResume, kNobody).messageKey, "action.resume.targetGone");
  // An action kind that Windows lacks is reported as such even when the target does not exist.
  EXPECT_EQ(Act(ActionKind::kSignal, kNobody).osError, ERROR_NOT_SUPPORTED);
  EXPECT_EQ(MakeActionErrorResult(ERROR_PRIVILEGE_NOT_HELD, "priority").messageKey, "action.priority.accessDenied");
  // A call that is not implemented counts as a failure here, whereas suspending the own process
  // above is kUnsupported.
  EXPECT_EQ(MakeActionErrorResult(ERROR_CALL_NOT_IMPLEMENTED, "suspend").status, ActionStatus::kFailed);
}

}  // namespace
}  // namespace zorv::providers
