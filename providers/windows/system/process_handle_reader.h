// Adds to a process's row what only a handle can tell: image path, user, architecture and priority. Used on the
// sampling thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/model/sample_request.h"
#include "providers/windows/system/process_identity_cache.h"
#include "providers/windows/system/process_inventory_result.h"

namespace zorv::providers {

// Empty on failure, which the thread's last error then describes.
std::string ReadProcessImagePath(HANDLE process);

class ProcessHandleReader {
 public:
  // Opens each process once, unless that is known to fail. False when the request was stopped first.
  bool ApplyProcessHandleOverlay(ProcessInventoryResult& inventory, const core::SampleRequest& request,
                                 std::int64_t now);
  // `handle` must be known to belong to `process.key`.
  void FillIdentity(core::ProcessSnapshot& process, HANDLE handle, std::int64_t now);

  void Prune(const ProcessInventoryResult& inventory) { cache_.PruneProcessCache(inventory); }

 private:
  void Overlay(core::ProcessSnapshot& process, const core::Provenance& provenance, std::int64_t now);
  CachedFact<std::string> ReadUserName(HANDLE process, std::int64_t now);
  CachedFact<std::string> ReadTokenUserName(HANDLE process, std::int64_t now);

  ProcessIdentityCache cache_;
};

}  // namespace zorv::providers
