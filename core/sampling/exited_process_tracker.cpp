#include "core/sampling/exited_process_tracker.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "core/model/clock.h"
#include "core/sampling/process_index.h"

namespace zorv::core {
namespace {

constexpr std::int64_t kRetentionNs = 5 * kNsPerSecond;
constexpr std::size_t kMostExited = 64;

// The last `limit` rows that qualify, in their order.
template <typename Row>
std::vector<const Row*> LastRowsWhere(const std::vector<Row>& rows, std::size_t limit, auto qualifies) {
  std::vector<const Row*> found;
  for (auto row = rows.rbegin(); row != rows.rend() && found.size() < limit; ++row) {
    if (qualifies(*row)) found.push_back(&*row);
  }
  std::ranges::reverse(found);
  return found;
}

// An app's windows close just before it ends, which makes it a background process in its last snapshot.
void RestoreGroups(std::span<ExitedProcessSnapshot> rows, const SystemSnapshot& earlier) {
  const ProcessIndex index(earlier.processes);
  for (ExitedProcessSnapshot& row : rows) {
    if (row.process.groupKind != ProcessGroupKind::kBackground) continue;
    if (const auto found = index.Find(row.process.key)) row.process.groupKind = earlier.processes[*found].groupKind;
  }
}

std::vector<ExitedProcessSnapshot> ListExited(const SystemSnapshot& now, const SystemSnapshot& last,
                                              const SystemSnapshot* before_last) {
  const ProcessIndex live(now.processes);
  const auto just_gone =
      LastRowsWhere(last.processes, kMostExited, [&](const ProcessSnapshot& row) { return !live.Contains(row.key); });
  const auto still_fading =
      LastRowsWhere(last.exitedProcesses, kMostExited - just_gone.size(), [&](const ExitedProcessSnapshot& row) {
        return !live.Contains(row.process.key) && now.steadyTimeNs - row.exitedAtNs <= kRetentionNs;
      });

  std::vector<ExitedProcessSnapshot> exited;
  exited.reserve(still_fading.size() + just_gone.size());
  for (const ExitedProcessSnapshot* row : still_fading) exited.push_back(*row);
  for (const ProcessSnapshot* row : just_gone) exited.push_back({*row, now.steadyTimeNs, last.sequence});
  if (before_last && !just_gone.empty()) RestoreGroups(std::span(exited).last(just_gone.size()), *before_last);
  return exited;
}

}  // namespace

void ExitedProcessTracker::TrackExitedProcesses(const std::shared_ptr<SystemSnapshot>& snapshot) {
  snapshot->exitedProcesses =
      last_ ? ListExited(*snapshot, *last_, before_last_.get()) : std::vector<ExitedProcessSnapshot>();
  before_last_ = std::exchange(last_, snapshot);
}

}  // namespace zorv::core
