// Runs one action on a process, but only if that process is still the one that the user chose.
// It has no state of its own, so any thread may use it.
#pragma once

#include "core/model/action.h"
#include "core/sampling/platform_services.h"

namespace zorv::core {

class ActionDispatcher {
 public:
  ActionDispatcher(IProcessResolver& resolver, IActionBackend& backend) : resolver_(resolver), backend_(backend) {}

  // Every refusal and failure is a result. Only what the resolver or the backend throws passes through.
  ActionResult Execute(const ActionRequest& request) const;

 private:
  IProcessResolver& resolver_;
  IActionBackend& backend_;
};

}  // namespace zorv::core
