// Keeps processes that have gone in the snapshots of the next few seconds. Used on the sampling thread.
#pragma once

#include <memory>

#include "core/model/system_snapshot.h"

namespace zorv::core {

class ExitedProcessTracker {
 public:
  // Fills in the snapshot's exitedProcesses. The snapshot is kept, and must not change afterwards.
  void TrackExitedProcesses(const std::shared_ptr<SystemSnapshot>& snapshot);

 private:
  SharedSnapshot last_, before_last_;
};

}  // namespace zorv::core
