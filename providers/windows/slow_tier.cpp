/*
 * Lists sessions, services and startup items together, holds them in a cache, and gives every
 * snapshot its rows from there. RefreshSlowTier decides whether a read is due. A read that runs to
 * its end replaces the cache and the health record, even if some sources failed, while a stopped
 * one leaves the held inventory alone. PublishRows drops an inventory that is too old before it
 * fills the snapshot, so ReportHealth has to follow it for the status rows to tell of that in the
 * same pass. Outcomes, health rows and capabilities are all matched to kSources by position.
 */
#include "providers/windows/slow_tier.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <tuple>
#include <utility>

namespace zorv::providers {
namespace {

using core::ProviderState;
using core::StartupItemKind;

// Counted from the end of the last refresh, not from its start: after a read from 10 s to 11 s,
// the next is due around 15 s.
constexpr std::int64_t kRefreshPeriodNs = 4 * core::kNsPerSecond;
// Three refresh periods. A refresh with failed sources still renews the cache, so this age is
// reached only when refreshes are stopped or do not run.
constexpr std::int64_t kMaximumAgeNs = 12 * core::kNsPerSecond;
constexpr std::int64_t kErrorAccessDenied = 5;
constexpr std::int64_t kErrorTimeout = 1460;

// The defaults serve sessions and services, which have readers of their own and never use the kind
// or the view. The capability is the key under which ReportHealth lowers the snapshot's entry; all
// startup sources share one.
struct Source {
  const char* providerId;
  const char* label;
  const char* capability = "startup";
  StartupItemKind kind = StartupItemKind::kNone;
  RunKeyView view = RunKeyView::k64Bit;
};

// In the order in which they are read.
constexpr std::array<Source, 9> kSources = {{
    {"windows.sessions", "WTS", "sessions"},
    {"windows.services", "SCM", "services"},
    {"windows.startup.userRun", "HKCU Run", "startup", StartupItemKind::kUserRunKey},
    {"windows.startup.machineRun", "HKLM Run", "startup", StartupItemKind::kMachineRunKey},
    {"windows.startup.userRun32", "HKCU Run32", "startup", StartupItemKind::kUserRunKey, RunKeyView::k32Bit},
    {"windows.startup.machineRun32", "HKLM Run32", "startup", StartupItemKind::kMachineRunKey, RunKeyView::k32Bit},
    {"windows.startup.packagedTasks", "AppModel StartupTask", "startup", StartupItemKind::kPackagedTask},
    {"windows.startup.userFolder", "per-user Startup folder", "startup", StartupItemKind::kUserFolder},
    {"windows.startup.machineFolder", "all-users Startup folder", "startup", StartupItemKind::kCommonFolder},
}};
// Skips sessions and services, which ReadSources reads by name before this loop. Both must
// therefore stay the first two entries of the table.
constexpr auto kStartupSources = std::span(kSources).subspan<2>();

// The default case takes both folder kinds. They get the same scan object, which lives for one
// refresh.
StartupReadResult ReadStartupSource(const InventoryReaders& readers, const Source& source,
                                    const core::Provenance& provenance, const std::stop_token& stop,
                                    StartupFolderScan& folders) {
  switch (source.kind) {
    case StartupItemKind::kUserRunKey:
    case StartupItemKind::kMachineRunKey:
      return readers.readRunKey(source.kind, source.view, provenance, stop);
    case StartupItemKind::kPackagedTask:
      return readers.readPackagedStartupTasks(provenance, stop);
    default:
      return readers.readStartupFolder(source.kind, provenance, stop, folders);
  }
}

// The user's Run key is one key that both registry views show, so its 32-bit reading repeats the 64-bit one under
// another location. The machine's Run key is two keys, one for each view: a 32-bit entry with the same name and
// command is an entry of its own, which starts at sign-in by itself and is approved under a value of its own.
std::vector<core::StartupItemSnapshot> MergeStartupItems(std::vector<core::StartupItemSnapshot> all) {
  std::vector<core::StartupItemSnapshot> rows;
  std::set<std::tuple<StartupItemKind, std::string, std::string, std::string>> seen;
  for (core::StartupItemSnapshot& row : all) {
    const bool own_key_per_view = row.kind == StartupItemKind::kMachineRunKey;
    // The first of two equal rows stays, and kSources reads the 64-bit view first, so a user entry
    // found in both views keeps its 64-bit location. The set holds copies of the strings, which
    // leaves the row whole for the move below.
    if (seen.emplace(row.kind, own_key_per_view ? row.location : std::string(), row.entryId, row.command).second) {
      rows.push_back(std::move(row));
    }
  }
  UniqueStartupItems(rows);
  return rows;
}

// The held list is shared with published snapshots, so it is copied before a link to a departed process is cut.
core::SharedList<core::ServiceSnapshot> WithLiveHostsOnly(const core::SharedList<core::ServiceSnapshot>& services,
                                                          const ProcessIdMap& pids) {
  // Compares the whole process key, because Windows reuses process ids: a service whose host had
  // pid 800 is cut loose also when another process now has pid 800.
  const auto host_is_gone = [&pids](const core::ServiceSnapshot& service) {
    if (!service.hostProcess) return false;
    const auto found = pids.find(service.hostProcess->pid);
    return found == pids.end() || found->second != *service.hostProcess;
  };
  // With every host still alive, the held list itself goes out and nothing is copied.
  if (std::ranges::none_of(*services, host_is_gone)) return services;

  std::vector<core::ServiceSnapshot> copy = *services;
  for (core::ServiceSnapshot& service : copy) {
    if (host_is_gone(service)) service.hostProcess.reset();
  }
  return core::MakeSharedList(std::move(copy));
}

// Adds to the mechanism text instead of replacing it, since several startup sources can fail in
// one refresh and each should be named.
void LowerCapability(core::CapabilityEntry& entry, const core::ProviderStatusRow& failed_source) {
  entry.availability = failed_source.nativeError == kErrorAccessDenied ? core::Availability::kAccessDenied
                                                                       : core::Availability::kLimited;
  entry.mechanism += "; " + failed_source.providerId + ": " + failed_source.diagnostic;
}

}  // namespace

struct SlowTier::SourceOutcome {
  bool refreshed;
  std::int64_t nativeError;
};

// What one refresh has read so far. It becomes visible to others only when RefreshSlowTier moves
// it into the cache, so a stopped read leaves no half-filled inventory.
struct SlowTier::Reads {
  std::vector<core::SessionSnapshot> sessions;
  std::vector<core::ServiceSnapshot> services;
  std::vector<core::StartupItemSnapshot> startupItems;
  std::vector<SourceOutcome> outcomes;  // one for each of kSources
};

SlowTier::SlowTier(InventoryReaders readers, std::function<std::int64_t()> now_ns)
    : readers_(std::move(readers)), now_ns_(std::move(now_ns)) {}

SlowTier::Outcome SlowTier::RefreshSlowTier(const core::SampleRequest& request, std::int64_t pass_time_ns,
                                            const ProcessIdMap& pids,
                                            std::span<const core::ProcessSnapshot> processes) {
  if (IsWithin(kRefreshPeriodNs, health_.lastRefreshEndNs, pass_time_ns)) return Outcome::kNotDue;
  if (request.stopToken.stop_requested()) return Outcome::kStopped;

  // The pass time stands still while the sources are read, so the clock is asked before and after
  // to get the duration.
  const std::int64_t start_ns = now_ns_();
  std::optional<Reads> reads = ReadSources(request, pass_time_ns, pids);
  const std::int64_t end_ns = now_ns_();
  // Set before the check for a stopped read; otherwise a stopped refresh would be tried again in
  // the very next pass.
  health_.lastRefreshEndNs = end_ns;
  health_.lastRefreshDurationNs = AgeNs(start_ns, end_ns);
  if (!reads) return Outcome::kStopped;

  // Has to come before the sessions are moved into the cache. The numbers are then held with the
  // rows until the next refresh.
  session_instances_.AssignSessionInstanceNumbers(reads->sessions, processes);
  // Stamped with the end of the read, from which the maximum age counts. The service list finds
  // its way back to spare_services_ once its last holder lets go.
  cache_.Store({std::move(reads->sessions), core::ShareReturning(std::move(reads->services), spare_services_),
                core::MakeSharedList(MergeStartupItems(std::move(reads->startupItems)))},
               {end_ns, request.sequence});
  // Takes the pass time, unlike the cache: ReportHealth measures a source's age against the
  // snapshot's time, so a source read in this same pass shows an age of zero.
  RecordHealth(reads->outcomes, {pass_time_ns, request.sequence});
  return Outcome::kPublished;
}

// Returns either the outcomes of all nine sources or nothing. A source that fails adds an outcome
// without rows and the reading goes on; only a stop ends it early.
std::optional<SlowTier::Reads> SlowTier::ReadSources(const core::SampleRequest& request, std::int64_t pass_time_ns,
                                                     const ProcessIdMap& pids) const {
  const std::stop_token& stop = request.stopToken;
  Reads reads;
  // Each call adds one outcome, so the calls must follow the order of kSources: RecordHealth pairs
  // them by index.
  const auto take_unless_stopped = [&](auto result, auto& rows) {
    reads.outcomes.push_back({result.refreshed, result.nativeError});
    // The first rows are taken over as a whole list and later ones appended: 3 from the user's Run
    // key and 5 from the machine's make one list of 8.
    if (result.refreshed && rows.empty()) {
      rows = std::move(result.rows);  // with the room of the list that the reader filled
    } else if (result.refreshed) {
      std::ranges::move(result.rows, std::back_inserter(rows));
    }
    // The token is asked as well, since a stop may arrive after the reader has finished its work.
    return !result.cancelled && !stop.stop_requested();
  };

  if (!take_unless_stopped(readers_.readSessions(stop), reads.sessions)) return std::nullopt;
  if (!take_unless_stopped(readers_.readServices(pids, stop, spare_services_->Take()), reads.services))
    return std::nullopt;
  const core::Provenance provenance =
      core::MakeProvenance("windows.startup", request, pass_time_ns, core::ProvenanceFlag::kSecondary);
  StartupFolderScan folders;
  for (const Source& source : kStartupSources) {
    StartupReadResult result = ReadStartupSource(readers_, source, provenance, stop, folders);
    if (!take_unless_stopped(std::move(result), reads.startupItems)) return std::nullopt;
  }
  return reads;
}

// Expects an outcome for each entry of kSources and does not check the length. The rows are built
// anew, so a source that failed this time carries no last good pass.
void SlowTier::RecordHealth(std::span<const SourceOutcome> outcomes, CollectionStamp pass) {
  std::string failures;
  health_.error = 0;
  health_.sources.clear();
  for (std::size_t i = 0; i < kSources.size(); ++i) {
    core::ProviderStatusRow& row = health_.sources.emplace_back();
    row.providerId = kSources[i].providerId;
    if (outcomes[i].refreshed) {
      row.lastGoodGeneration = pass.sequence;
      row.lastGoodSteadyNs = pass.timeNs;
      row.diagnostic = "Inventory refreshed";
      continue;
    }
    const std::string error_text = std::to_string(outcomes[i].nativeError);
    row.state = ProviderState::kUnavailable;
    row.nativeError = outcomes[i].nativeError;
    row.diagnostic = "Inventory unavailable (native error " + error_text + ")";
    // The tier shows the first error that is not zero, in reading order: if sessions fail with 5
    // and services with 1722, it shows 5. The note below names both.
    if (health_.error == 0) health_.error = row.nativeError;
    failures += "; " + std::string(kSources[i].label) + " error " + error_text;
  }

  if (failures.empty()) {
    health_.state = ProviderState::kHealthy;
    health_.consecutiveFailures = 0;
    health_.note = "WTS, SCM, Run keys, and Startup folders refreshed";
  } else {
    health_.state = ProviderState::kDegraded;
    // Counts refreshes, not sources: three failed sources in one refresh add one.
    CountFailure(health_.consecutiveFailures);
    health_.note = "Slow-tier refresh failed" + failures + "; successful sources published independently";
  }
}

// Keeps the error of a source that had already failed and reports a timeout only if there was
// none. The note is extended, so what the last refresh said stays readable.
void SlowTier::ExpireInventory() {
  if (!cache_.ExpireIfOlderThanMaxAge(kMaximumAgeNs, now_ns_())) return;
  health_.state = ProviderState::kUnavailable;
  if (health_.error == 0) health_.error = kErrorTimeout;
  health_.note += "; 12-second maximum age reached; cache discarded and no slow-tier rows published";
}

// Needs the snapshot's time and final processes. Sessions are built again for each pass because
// their member processes and sums change with it, while the startup items are shared as they are.
void SlowTier::PublishRows(core::SystemSnapshot& snapshot, const core::SampleRequest& request,
                           const ProcessIdMap& pids) {
  ExpireInventory();
  const std::optional<SlowTierInventory>& inventory = cache_.Get();
  if (!inventory) return;
  const core::Provenance provenance =
      core::MakeProvenance("windows.sessions", request, snapshot.steadyTimeNs, core::ProvenanceFlag::kSecondary);
  snapshot.sessions = BuildSessionRows(inventory->sessions, snapshot.processes, provenance);
  snapshot.services = WithLiveHostsOnly(inventory->services, pids);
  snapshot.startupItems = inventory->startupItems;
}

void SlowTier::ReportHealth(core::SystemSnapshot& snapshot, Outcome outcome) const {
  const CollectionStamp stamp = cache_.Stamp().value_or(CollectionStamp{});
  // Only a healthy inventory is described as reused. After a failed refresh, the passes in between
  // repeat the note that names the failures.
  const bool reused = outcome != Outcome::kPublished && health_.state == ProviderState::kHealthy;
  snapshot.providerStatus.push_back({.providerId = "windows.slowInventory",
                                     .state = health_.state,
                                     .lastGoodGeneration = stamp.sequence,
                                     .lastGoodSteadyNs = stamp.timeNs,
                                     .nativeError = health_.error,
                                     .consecutiveFailures = health_.consecutiveFailures,
                                     .sampleDurationNs = health_.lastRefreshDurationNs,
                                     .dataAgeNs = cache_.Age(now_ns_()),
                                     .diagnostic = reused ? "Reused coherent slow-tier inventory" : health_.note});

  for (std::size_t i = 0; i < health_.sources.size(); ++i) {
    core::ProviderStatusRow& row = snapshot.providerStatus.emplace_back(health_.sources[i]);
    // Source rows without an inventory mean that it has expired, as both are filled by the same
    // refresh and cleared by the same Reset. Only the snapshot's copy is changed here, also for
    // sources that were read well.
    if (!cache_.Get()) {
      row.state = ProviderState::kUnavailable;
      row.nativeError = kErrorTimeout;
      row.diagnostic = "Slow-tier inventory exceeded its maximum retained age";
    }
    // Zero stands for no good pass, from which no age can be counted.
    if (row.lastGoodSteadyNs != 0) row.dataAgeNs = AgeNs(row.lastGoodSteadyNs, snapshot.steadyTimeNs);
    // Comes after the expiry above, so an expired inventory lowers the capabilities of all its
    // sources.
    if (row.state != ProviderState::kHealthy) LowerCapability(snapshot.capabilities[kSources[i].capability], row);
  }
}

void SlowTier::Reset() {
  cache_.Reset();
  // Also forgets when the last refresh ended, which is what makes the next pass due.
  health_ = {};
  readers_.clearServiceDescriptions();
}

}  // namespace zorv::providers
