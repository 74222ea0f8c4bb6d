// Ends, suspends, resumes, reprioritises and throttles processes, each time after checking through the very handle
// that it acts on that the process is the one meant. Keeps no state; usable from any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/sampling/platform_services.h"

namespace zorv::providers {

class WindowsProcessActions final : public core::IProcessResolver, public core::IActionBackend {
 public:
  core::ResolveResult Resolve(const core::ProcessKey& key) override;
  core::ActionResult Execute(const core::ResolvedProcess& process, const core::ActionRequest& request) override;
};

// The result for a Win32 error, with a key such as "action.terminate.accessDenied".
core::ActionResult MakeActionErrorResult(std::uint32_t error, std::string_view operation);

}  // namespace zorv::providers
