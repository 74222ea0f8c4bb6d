#include "host/shell/background_poll.h"

#include <algorithm>

namespace zorv::host {
namespace {

constexpr UINT kPollPeriodMs = 250;

}  // namespace

BackgroundPoll::BackgroundPoll(MessageRouter& messages) : messages_(messages) {
  messages.OnTimer(IDT_BACKGROUND_POLL, [this] {
    for (const Activity& activity : activities_) {
      if (activity.isBusy()) activity.collect();
    }
    UpdateBusyAnimationTimer();
  });
}

void BackgroundPoll::Add(UINT message, std::function<bool()> is_busy, std::function<void()> collect) {
  messages_.OnMessage(message, [this, collect](const Message&) {
    collect();
    UpdateBusyAnimationTimer();
  });
  activities_.push_back({std::move(is_busy), std::move(collect)});
}

void BackgroundPoll::UpdateBusyAnimationTimer() {
  if (std::ranges::none_of(activities_, [](const Activity& activity) { return activity.isBusy(); })) {
    messages_.StopTimer(IDT_BACKGROUND_POLL);
  } else if (!messages_.IsTimerRunning(IDT_BACKGROUND_POLL)) {
    messages_.StartTimer(IDT_BACKGROUND_POLL, kPollPeriodMs);
  }
}

}  // namespace zorv::host
