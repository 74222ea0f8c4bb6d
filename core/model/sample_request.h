// What the sampling engine asks of one pass.
#pragma once

#include <cstdint>
#include <stop_token>

#include "core/model/reading.h"

namespace zorv::core {

struct SampleRequest {
  std::uint64_t sequence = 0;  // 1 for an engine's first pass
  std::int64_t intervalNs = 0;
  std::int64_t elapsedNs = 0;  // since the previous pass started; the interval when there was none
  bool discontinuity = false;  // cached state and rate baselines no longer hold
  std::stop_token stopToken;   // a pass that sees it returns no snapshot
};

inline Provenance MakeProvenance(SourceId source, const SampleRequest& request, std::int64_t pass_time_ns,
                                 ProvenanceFlag flag = ProvenanceFlag::kPrimary) {
  return {source, request.sequence, pass_time_ns, request.elapsedNs, flag};
}

}  // namespace zorv::core
