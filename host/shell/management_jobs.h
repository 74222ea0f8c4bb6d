// The queue for actions on the machine that may block. Jobs run one at a time on the management worker, in the order
// in which they were accepted; all the rest happens on the user-interface thread.
#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "core/model/action.h"

namespace zorv::host {

struct ManagementJob {
  std::wstring label;  // English; the caption of any message about the job
  // Owns copies of all that it needs. The token asks a long wait to end, because the program is closing.
  std::function<core::ActionResult(const std::stop_token&)> work;
  // Optional. Runs before the result is reported, and never once the program is closing.
  std::function<void(const core::ActionResult&)> onResult;
};

class IManagementJobs {
 public:
  virtual ~IManagementJobs() = default;

  // The queue tells the user of a failure, and asks for a fresh sample after a success. False when the job was
  // refused, which the user has been told too.
  virtual bool QueueManagementJob(ManagementJob job) = 0;
};

}  // namespace zorv::host
