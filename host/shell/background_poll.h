// A post to a full message queue is lost. So while any background work is outstanding, a slow timer also looks for
// finished work. User-interface thread only.
#pragma once

#include <functional>
#include <vector>

#include "host/shell/message_router.h"

namespace zorv::host {

class BackgroundPoll {
 public:
  explicit BackgroundPoll(MessageRouter& messages);

  // `collect` runs on `message`, and on each tick while `is_busy`. It must do nothing when nothing has arrived.
  void Add(UINT message, std::function<bool()> is_busy, std::function<void()> collect);
  // Call after starting background work.
  void UpdateBusyAnimationTimer();

 private:
  struct Activity {
    std::function<bool()> isBusy;
    std::function<void()> collect;
  };

  MessageRouter& messages_;
  std::vector<Activity> activities_;
};

}  // namespace zorv::host
