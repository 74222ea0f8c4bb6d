// A process's arguments, environment and open files, pipes and keys. Keeps no state. It may block, so never call it
// on the user-interface thread.
#pragma once

#include <string>

#include "core/model/process_key.h"
#include "core/model/process_open_resources.h"

namespace zorv::providers {

// The path of a file handle, or an empty text. It may never return: see handle_name_queries.h.
using FileNameQuery = std::string(void* file);
std::string GetHandleFinalPath(void* file);

// Nothing at all for a process that is not, or during the read stops being, the one that `key` names. A file whose
// name does not come in time is not listed.
core::ProcessOpenResources ReadProcessDetails(const core::ProcessKey& key,
                                              FileNameQuery* name_file = GetHandleFinalPath);

}  // namespace zorv::providers
