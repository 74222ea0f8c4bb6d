/*
 * Runs action requests through the dispatcher with a fake resolver and a fake backend, both played
 * by the test fixture. Run stores the resolver's answer, clears the flags and executes one
 * request; the flags then tell how far it got. The tests expect a bad request to stop before
 * resolving and an unsuitable answer to stop before the backend.
 */
#include "core/sampling/action_dispatcher.h"

#include <gtest/gtest.h>

namespace zorv::core {
namespace {

constexpr ProcessKey kTarget = {40, 1000, 7};

class ActionDispatcherTest : public testing::Test, IProcessResolver, IActionBackend {
 protected:
  ActionResult Run(const ActionRequest& request, ResolveResult answer) {
    answer_ = std::move(answer);
    resolved_ = executed_ = false;
    return ActionDispatcher(*this, *this).Execute(request);
  }

  static ResolveResult Found(ProcessKey key) {
    return {ResolveStatus::kResolved, std::make_shared<ResolvedProcess>(key)};
  }

  bool resolved_ = false, executed_ = false;

 private:
  ResolveResult Resolve(const ProcessKey&) override {
    resolved_ = true;
    return answer_;
  }
  ActionResult Execute(const ResolvedProcess&, const ActionRequest&) override {
    executed_ = true;
    // The tests expect this result nowhere but from the backend, so seeing it means the dispatcher
    // passed it on unchanged.
    return {ActionStatus::kBusy, 170, "action.fromBackend"};
  }

  ResolveResult answer_;
};

TEST_F(ActionDispatcherTest, AnInvalidRequestNeverTouchesTheProcess) {
  const std::pair<ActionRequest, std::string> cases[] = {
      {{ActionKind::kSetPriority, kTarget}, "action.priority.missing"},
      {{ActionKind::kSignal, kTarget}, "action.signal.invalid"},
      {{ActionKind::kSignal, kTarget, {}, 0}, "action.signal.invalid"},
      {{ActionKind::kSignal, kTarget, {}, 128}, "action.signal.invalid"},
  };
  for (const auto& [request, key] : cases) {
    // The resolver is ready to succeed, so an untouched flag shows that the request itself was
    // refused. Signals 0 and 128 are out of range, and 127 below is accepted.
    const ActionResult result = Run(request, Found(kTarget));
    EXPECT_EQ(result.status, ActionStatus::kInvalid);
    EXPECT_EQ(result.messageKey, key);
    EXPECT_FALSE(resolved_);
  }
  EXPECT_EQ(Run({ActionKind::kSignal, kTarget, {}, 127}, Found(kTarget)).messageKey, "action.fromBackend");
}

TEST_F(ActionDispatcherTest, ActsOnlyOnTheVeryProcess) {
  // The kFailed row carries a matching process, which must still not be acted on, and kResolved
  // without a process is a failure. A start time of 1001 instead of 1000 means another process. So
  // does a third key field of 8 instead of 7, although key equality ignores that field; leaving it
  // out is accepted.
  const struct {
    ResolveResult answer;
    ActionResult expected;
  } cases[] = {
      {{ResolveStatus::kGone, nullptr, 87}, {ActionStatus::kTargetGone, 87, "action.targetGone"}},
      {{ResolveStatus::kAccessDenied, nullptr, 5}, {ActionStatus::kAccessDenied, 5, "action.accessDenied"}},
      {{ResolveStatus::kUnsupported}, {ActionStatus::kUnsupported, 0, "action.unsupported"}},
      {{ResolveStatus::kFailed, Found(kTarget).process, 31}, {ActionStatus::kFailed, 31, "action.resolve.failed"}},
      {{ResolveStatus::kResolved}, {ActionStatus::kFailed, 0, "action.resolve.invalid"}},
      {Found({40, 1001}), {ActionStatus::kTargetGone, 0, "action.targetChanged"}},
      {Found({40, 1000, 8}), {ActionStatus::kTargetGone, 0, "action.targetChanged"}},
      {Found({40, 1000}), {ActionStatus::kBusy, 170, "action.fromBackend"}},
  };
  for (const auto& [answer, expected] : cases) {
    const ActionResult result = Run({ActionKind::kForceQuit, kTarget}, answer);
    EXPECT_EQ(std::tie(result.status, result.osError, result.messageKey),
              std::tie(expected.status, expected.osError, expected.messageKey));
    EXPECT_EQ(executed_, expected.status == ActionStatus::kBusy) << expected.messageKey;
  }
}

}  // namespace
}  // namespace zorv::core
