// Starting and stopping a service, and reading how it is set up. Each call may block, so they run on workers.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "core/model/action.h"
#include "host/shell/table_page.h"

namespace zorv::host {

enum class ServiceOperation { kStart = 0, kStop = 1, kRestart = 2 };

// Only a restart waits, for the service to stop.
core::ActionResult ControlServiceAndWait(const std::string& name, ServiceOperation operation,
                                         const std::stop_token& stop);

std::vector<DetailLine> ReadServiceDetails(const std::string& name);

}  // namespace zorv::host
