/*
 * Rewrites provider states or adds GPU rows, so that what is drawn from them shows a condition the
 * machine does not have. The two functions share nothing: one changes a copy of a shared snapshot,
 * the other a list of rows in place.
 */
#include "host/history/simulation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/model/clock.h"

namespace zorv::host {
namespace {

constexpr double kLoadOfEachClone = 0.78;
constexpr std::uint64_t kSimulatedDataAgeNs = 42 * core::kNsPerSecond;

struct Health {
  core::ProviderState state = core::ProviderState::kHealthy;
  std::int64_t nativeError = 0;
  std::uint32_t consecutiveFailures = 0;
};

constexpr Health kHealthy;
constexpr Health kDegraded{core::ProviderState::kDegraded, 87, 3};
constexpr Health kUnavailable{core::ProviderState::kUnavailable, 5, 11};

void SetHealth(core::ProviderStatusRow& row, const Health& health) {
  row.state = health.state;
  row.nativeError = health.nativeError;
  row.consecutiveFailures = health.consecutiveFailures;
  row.diagnostic.clear();
  // A healthy row keeps its real data age; the others get a fixed one.
  if (health.state == core::ProviderState::kHealthy) return;
  row.dataAgeNs = kSimulatedDataAgeNs;
  row.diagnostic = "Simulated by --simulate-provider-health; not a real fault";
}

}  // namespace

core::SharedSnapshot SimulateProviderHealth(core::SharedSnapshot snapshot, ProviderHealthSimulation mode) {
  if (mode == ProviderHealthSimulation::kOff || !snapshot) return snapshot;
  auto copy = std::make_shared<core::SystemSnapshot>(*snapshot);
  std::vector<core::ProviderStatusRow>& rows = copy->providerStatus;
  if (mode == ProviderHealthSimulation::kHealthy) {
    for (core::ProviderStatusRow& row : rows) SetHealth(row, kHealthy);
  } else if (!rows.empty()) {
    // Only the last row fails, and in mixed mode the one before it is degraded as well; the
    // remaining rows keep their real state.
    SetHealth(rows.back(), mode == ProviderHealthSimulation::kDegraded ? kDegraded : kUnavailable);
    if (mode == ProviderHealthSimulation::kMixed && rows.size() >= 2) SetHealth(rows[rows.size() - 2], kDegraded);
  }
  return copy;
}

void SimulateGpus(std::vector<core::DeviceSnapshot>& rows, int gpu_count) {
  if (gpu_count <= 1) return;
  const auto first = std::ranges::find(rows, core::DeviceKind::kGpu, [](const auto& row) { return row.series.kind; });
  if (first == rows.end()) return;

  const auto real = first - rows.begin();  // an index, since the rows move as they grow
  for (int number = 1; number < gpu_count; ++number) {
    // Copied from the real GPU and not from the previous clone, so that the suffixes do not pile
    // up.
    core::DeviceSnapshot& clone = rows.emplace_back(rows[real]);
    clone.series.key += ".simulated." + std::to_string(number);
    clone.name += " (simulated " + std::to_string(number) + ")";
    if (const auto load = core::ReadingNumber(clone.utilizationPct)) {
      // With a real load of 50, the first clone shows 39 and the second 30.42. A GPU without a
      // reading has clones without one.
      clone.utilizationPct.value = std::max(0.0, *load * std::pow(kLoadOfEachClone, number));
    }
  }
}

}  // namespace zorv::host
