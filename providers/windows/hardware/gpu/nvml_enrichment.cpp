/*
 * Hands out the newest finished NVIDIA read and decides when to start another. A finished read is
 * taken first, because its status and duration determine whether the next is due.
 */
#include "providers/windows/hardware/gpu/nvml_enrichment.h"

#include <utility>

#include "core/model/clock.h"

namespace zorv::providers {

// A slow read means that the GPU was asleep, and reading again at once would keep it awake.
bool NvmlEnrichmentState::IsReadDue(std::int64_t now_ns) const {
  constexpr std::int64_t kSlowReadNs = 100 * core::kNsPerMillisecond;
  constexpr std::int64_t kRestAfterSlowReadNs = 5 * core::kNsPerSecond;
  if (held_.result.libraryFaulted) return false;
  // A failed read may be repeated at once, and so the initial kUnusable starts the first one.
  // Exactly 100 ms still counts as fast.
  if (held_.result.status != NvmlStatus::kCollected || held_.result.readDurationNs <= kSlowReadNs) return true;
  // The rest counts from the start of the slow read: one begun at 10 s that took 2 s allows the
  // next at 15 s.
  return now_ns < held_.startedAtNs || now_ns - held_.startedAtNs >= kRestAfterSlowReadNs;
}

const NvidiaGpuEnrichmentResult& NvmlEnrichmentState::TakeNvmlEnrichment(const core::SampleRequest& request,
                                                                         std::int64_t now_ns,
                                                                         std::vector<std::string> bus_ids) {
  if (auto finished = mailbox_->TakeResult()) held_ = std::move(*finished);
  if (IsReadDue(now_ns)) {
    const core::Provenance provenance = core::MakeProvenance("windows.gpu.nvml", request, now_ns);
    // The task holds copies and no pointer to this object, which it may outlive.
    LaunchBackgroundRead(mailbox_, now_ns, [read = read_, provenance, bus_ids = std::move(bus_ids)] {
      return FinishedRead{read(provenance, bus_ids), provenance.timeNs};
    });
  }
  return held_.result;
}

}  // namespace zorv::providers
