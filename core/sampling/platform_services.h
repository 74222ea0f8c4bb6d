// The seams through which the core reaches the operating system.
#pragma once

#include <cstdint>
#include <memory>

#include "core/model/action.h"
#include "core/model/process_open_resources.h"
#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"

namespace zorv::core {

// Called on the sampling thread only.
class ISnapshotSource {
 public:
  virtual ~ISnapshotSource() = default;

  // One pass. Null when it was cancelled or produced nothing.
  virtual std::shared_ptr<SystemSnapshot> Collect(const SampleRequest& request) = 0;
  // Forgets all that passes carry over, so that the next one starts as if it were the first.
  virtual void ResetSamplingState() = 0;
};

// A live process, with its identity as just read from the system. It holds no handle.
class ResolvedProcess {
 public:
  explicit ResolvedProcess(const ProcessKey& key) : key_(key) {}
  ProcessKey Key() const { return key_; }

 private:
  ProcessKey key_;
};

enum class ResolveStatus { kResolved = 0, kGone = 1, kAccessDenied = 2, kUnsupported = 3, kFailed = 4 };

struct ResolveResult {
  ResolveStatus status = ResolveStatus::kFailed;
  std::shared_ptr<const ResolvedProcess> process;
  std::int64_t osError = 0;
};

// The resolver and the backend run on the management worker while a pass may be running, and share no state with it.
class IProcessResolver {
 public:
  virtual ~IProcessResolver() = default;
  virtual ResolveResult Resolve(const ProcessKey& key) = 0;
};

class IActionBackend {
 public:
  virtual ~IActionBackend() = default;
  virtual ActionResult Execute(const ResolvedProcess& process, const ActionRequest& request) = 0;
};

}  // namespace zorv::core

namespace zorv::providers {

// One per program. It outlives the sampling engine and the action dispatcher, which refer to its faces.
class PlatformServices {
 public:
  virtual ~PlatformServices() = default;

  virtual core::ISnapshotSource& SnapshotSource() = 0;
  virtual core::IProcessResolver& ProcessResolver() = 0;
  virtual core::IActionBackend& ActionBackend() = 0;
  virtual core::CapabilityCatalogue DescribeCapabilities() = 0;
  // May block; never call it on the user-interface thread.
  virtual core::ProcessOpenResources ReadProcessDetails(const core::ProcessKey& key) = 0;
};

}  // namespace zorv::providers
