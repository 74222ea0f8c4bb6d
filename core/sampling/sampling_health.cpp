/*
 * Counts dropped, repaired and late samples and turns the totals into one sentence and a provider
 * row. The recording functions share CountAndReport, which raises a counter and limits how often
 * standard error hears of it. The describing functions only read, so a sample's repairs must be
 * recorded before its row is appended. The row speaks of drops "before this sample", and nothing
 * here clears consecutiveDrops, so the caller has to clear it after the row is made.
 */
#include "core/sampling/sampling_health.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace zorv::core {
namespace {

constexpr std::uint64_t kReportEvery = 100;

// Names the counter by a pointer to member, so that summing, adding up and describing can run over
// one table.
struct RepairKind {
  std::uint64_t SnapshotRepairCounts::* count;
  const char* singular;
  const char* plural;
};

// The order here is the order of the text. A counter without an entry would be left out of the
// totals and the sentence, with no error to show it.
constexpr RepairKind kRepairKinds[] = {
    {&SnapshotRepairCounts::percentagesClamped, "percentage clamped", "percentages clamped"},
    {&SnapshotRepairCounts::metricsMarkedUnavailable, "metric marked unavailable", "metrics marked unavailable"},
    {&SnapshotRepairCounts::duplicateRowsDropped, "duplicate row dropped", "duplicate rows dropped"},
    {&SnapshotRepairCounts::parentLinksDetached, "parent link detached", "parent links detached"},
    {&SnapshotRepairCounts::sessionMembersDropped, "session member dropped", "session members dropped"},
    {&SnapshotRepairCounts::serviceLinksDetached, "service link detached", "service links detached"},
    {&SnapshotRepairCounts::exitedEntriesDropped, "exited entry dropped", "exited entries dropped"},
    {&SnapshotRepairCounts::processorCountsCorrected, "processor count corrected", "processor counts corrected"},
};

// The counter goes up before the test, so the printed number includes this event: lines come at 1,
// 100, 200 and so on, and 2 to 99 stay silent.
void CountAndReport(std::uint64_t& counter, const char* event, const char* reason) {
  ++counter;
  if (counter == 1 || counter % kReportEvery == 0) {
    std::fprintf(stderr, "zorv: %s (%s); %llu so far\n", event, reason, static_cast<unsigned long long>(counter));
  }
}

std::uint64_t TotalRepairs(const SnapshotRepairCounts& repairs) {
  std::uint64_t total = 0;
  // The member is selected from kind first, so this reads as repairs.*(kind.count).
  for (const RepairKind& kind : kRepairKinds) total += repairs.*kind.count;
  return total;
}

std::uint64_t TotalDrops(const SamplingHealth& health) { return health.collectFailures + health.incoherentSnapshots; }

std::string Counted(std::uint64_t count, const char* singular, const char* plural) {
  return std::to_string(count) + ' ' + (count == 1 ? singular : plural);
}

// A zero count adds neither text nor comma, so counts of 2, 0 and 1 give two items with one
// separator.
void AppendItem(std::string& list, std::uint64_t count, const char* singular, const char* plural) {
  if (count == 0) return;
  if (!list.empty()) list += ", ";
  list += Counted(count, singular, plural);
}

// With 2 collect failures, 1 incoherent snapshot and 1 consecutive drop, this gives "3 samples
// dropped (2 collect failures, 1 incoherent snapshot), 1 in a row before this sample".
std::string DescribeDrops(const SamplingHealth& health) {
  if (TotalDrops(health) == 0) return "No samples dropped";
  std::string causes;
  AppendItem(causes, health.collectFailures, "collect failure", "collect failures");
  AppendItem(causes, health.incoherentSnapshots, "incoherent snapshot", "incoherent snapshots");
  std::string text = Counted(TotalDrops(health), "sample dropped", "samples dropped") + " (" + causes + ')';
  if (health.consecutiveDrops != 0) {
    text += ", " + std::to_string(health.consecutiveDrops) + " in a row before this sample";
  }
  return text;
}

// Starts in lower case because it follows a semicolon in the finished sentence.
std::string DescribeRepairs(const SamplingHealth& health) {
  if (health.samplesRepaired == 0) return "no samples repaired";
  std::string kinds;
  for (const RepairKind& kind : kRepairKinds) {
    AppendItem(kinds, health.repairTotals.*kind.count, kind.singular, kind.plural);
  }
  return Counted(health.samplesRepaired, "sample repaired", "samples repaired") + " (" + kinds + ')';
}

}  // namespace

// Any reason other than kIncoherentSnapshot is counted as a collect failure, so kNone must not be
// passed.
void RecordSnapshotDrop(SamplingHealth& health, DropReason reason, const char* reason_text) {
  health.lastDropReason = reason;
  ++health.consecutiveDrops;
  CountAndReport(reason == DropReason::kIncoherentSnapshot ? health.incoherentSnapshots : health.collectFailures,
                 "snapshot dropped", reason_text);
}

// Counts a repaired sample even if every count in repairs is zero, so call it only for a sample
// that was changed.
void RecordSnapshotRepair(SamplingHealth& health, const SnapshotRepairCounts& repairs) {
  for (const RepairKind& kind : kRepairKinds) health.repairTotals.*kind.count += repairs.*kind.count;
  CountAndReport(health.samplesRepaired, "snapshot repaired", "coherence repairs applied before publication");
}

void RecordCadenceOverrun(SamplingHealth& health) {
  CountAndReport(health.cadenceOverruns, "sampling cadence overrun", "collection exceeded cadence budget");
}

std::string DescribeSamplingHealth(const SamplingHealth& health, const SnapshotRepairCounts& this_sample) {
  // Only the totals are tested, so repairs of this sample that were not yet recorded would go
  // unmentioned here.
  if (TotalDrops(health) == 0 && health.samplesRepaired == 0 && health.cadenceOverruns == 0) {
    return "No samples dropped or repaired.";
  }
  std::string text = DescribeDrops(health);
  if (health.cadenceOverruns != 0)
    text += "; " + Counted(health.cadenceOverruns, "cadence overrun", "cadence overruns");
  text += "; " + DescribeRepairs(health);
  if (const std::uint64_t repairs = TotalRepairs(this_sample)) {
    text += "; this sample needed " + Counted(repairs, "repair", "repairs");
  }
  return text + '.';
}

void AppendSamplingEngineStatus(SystemSnapshot& snapshot, const SamplingHealth& health,
                                const SnapshotRepairCounts& this_sample) {
  // A row that already has the engine's id is left as it is, neither updated nor doubled.
  if (std::ranges::count(snapshot.providerStatus, kSamplingEngineProviderId, &ProviderStatusRow::providerId)) return;
  // The streak is counted in 64 bits and the row holds 32. Without the cap, a streak of 4294967296
  // would be shown as 0.
  constexpr std::uint64_t kMostFailures = std::numeric_limits<std::uint32_t>::max();
  // Old totals do not degrade the state: it is healthy again once a sample needs no repair and
  // follows no drop, while droppedEvents keeps the history.
  const bool degraded = TotalRepairs(this_sample) != 0 || health.consecutiveDrops != 0;
  snapshot.providerStatus.push_back({
      .providerId = kSamplingEngineProviderId,
      .state = degraded ? ProviderState::kDegraded : ProviderState::kHealthy,
      .lastGoodGeneration = snapshot.sequence,
      .lastGoodSteadyNs = snapshot.steadyTimeNs,
      .consecutiveFailures = static_cast<std::uint32_t>(std::min(health.consecutiveDrops, kMostFailures)),
      .droppedEvents = TotalDrops(health),
      .diagnostic = DescribeSamplingHealth(health, this_sample),
  });
}

}  // namespace zorv::core
