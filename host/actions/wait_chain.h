// Finds out how many of a process's threads wait for something, and whether any wait for each other. It can take
// seconds, so it is for the management worker.
#pragma once

#include <windows.h>

#include <wct.h>

#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "core/model/process_key.h"
#include "host/actions/user_messages.h"

namespace zorv::host {

struct WaitChain {
  DWORD error = ERROR_SUCCESS;
  bool isCycle = false;
  std::vector<WCT_OBJECT_STATUS> nodes;
};

using WaitChainReader = std::function<WaitChain(DWORD thread_id)>;

// Empty when Windows has no session to give.
WaitChainReader OpenWaitChainSession();

// The report, or why there is none.
UserMessage AnalyzeWaitChains(const core::ProcessKey& key, const WaitChainReader& read, const std::stop_token& stop);

}  // namespace zorv::host
