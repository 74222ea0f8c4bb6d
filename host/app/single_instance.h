// One window for each version of the program. A copy that hangs never keeps the user from starting another: that is
// when a system monitor is needed most.
#pragma once

#include "host/shell/message_router.h"
#include "platform/owned.h"

namespace zorv::host {

class SingleInstance {
 public:
  enum class Arrival {
    kHandOver,     // asks a running copy to come forward
    kReplace,      // waits for the copy that started this one to end
    kIndependent,  // the self-test: neither asks nor is asked
  };

  explicit SingleInstance(Arrival arrival);

  // Another copy answered, so this one has nothing to do.
  bool HandedOver() const { return handed_over_; }

 private:
  bool TakeMutex();

  platform::OwnedHandle singleton_;
  platform::OwnedHandle running_;  // tells the installer that the program is in use
  bool handed_over_ = false;
};

void AnswerLaterInstances(MessageRouter& messages);

}  // namespace zorv::host
