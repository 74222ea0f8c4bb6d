// A process's arguments, environment and open files, pipes and keys. Keeps no state. It may block, so never call it
// on the user-interface thread.
#pragma once

#include "core/model/process_key.h"
#include "core/model/process_open_resources.h"

namespace zorv::providers {

// Nothing at all for a process that is not, or during the read stops being, the one that `key` names.
core::ProcessOpenResources ReadProcessDetails(const core::ProcessKey& key);

}  // namespace zorv::providers
