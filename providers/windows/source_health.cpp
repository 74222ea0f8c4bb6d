/*
 * Keeps one status row for each source and appends a copy of it to every snapshot. A good pass
 * stamps the row and clears its failures; a bad one adds to the count and leaves the stamp of the
 * last good pass standing.
 */
#include "providers/windows/source_health.h"

#include <utility>

#include "providers/windows/inventory_cache.h"

namespace zorv::providers {

using core::ProviderState;

void SourceHealth::Report(core::SystemSnapshot& snapshot, ProviderState state, std::int64_t error,
                          std::string diagnostic) {
  row_.state = state;
  row_.diagnostic = std::move(diagnostic);
  if (state == ProviderState::kHealthy) {
    // Taken from the snapshot, whose sequence and time must be set before any source reports.
    row_.lastGoodGeneration = snapshot.sequence;
    row_.lastGoodSteadyNs = snapshot.steadyTimeNs;
    row_.nativeError = 0;
    row_.consecutiveFailures = 0;
  } else {
    row_.nativeError = error;
    CountFailure(row_.consecutiveFailures);
  }
  snapshot.providerStatus.push_back(row_);
}

void ReportSystemHealth(SourceHealth& health, core::SystemSnapshot& snapshot, bool cpu_usable) {
  constexpr std::int64_t kErrorGeneralFailure = 31;
  // Memory counts as readable only with both its total and its available amount.
  const bool memory_usable =
      core::ReadingHasValue(snapshot.physicalTotalBytes) && core::ReadingHasValue(snapshot.physicalAvailableBytes);
  if (cpu_usable && memory_usable) {
    health.Report(snapshot, ProviderState::kHealthy, 0, "Windows CPU and memory metrics collected");
  } else {
    health.Report(snapshot, cpu_usable || memory_usable ? ProviderState::kDegraded : ProviderState::kUnavailable,
                  kErrorGeneralFailure, "Windows CPU or memory metrics are unavailable");
  }
}

}  // namespace zorv::providers
