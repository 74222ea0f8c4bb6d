/*
 * Reads a whole snapshot without changing it and answers yes or no. A process index is built
 * first, and parent links, session members, service hosts and exited processes are tested against
 * it. Passes joins the groups with &&, so the first failure ends the check. For a list,
 * AreCoherent looks for duplicates and then hands each row to the IsCoherent overload that fits
 * its type.
 */
#include "core/sampling/snapshot_coherence.h"

#include <algorithm>
#include <utility>

#include "core/model/for_each_reading.h"
#include "core/sampling/process_index.h"
#include "core/sampling/row_identity.h"
#include "core/telemetry/frame_validity.h"

namespace zorv::core {
namespace {

// Only two finite values can contradict each other, so a pass is given when either is missing. 25
// against a limit of 25 passes; 30 does not.
template <typename T>
bool ReadingNotAbove(const Reading<T>& reading, const Reading<T>& limit) {
  return !ReadingHasFiniteValue(reading) || !ReadingHasFiniteValue(limit) || *reading.value <= *limit.value;
}

// For a field that keeps its status beside it. A stale one comes from the last good process list.
bool StatusAgrees(ReadingStatus status, bool known) {
  // A path, a name or an architecture cannot be a measured zero, so kZero is refused. Otherwise a
  // status that carries a value needs a known field, and one that carries none needs an unknown
  // field.
  return status != ReadingStatus::kZero && StatusCarriesValue(status) == known;
}

// Keeps a reference to the snapshot, which must outlive the check and stay unchanged during it.
class CoherenceCheck {
 public:
  explicit CoherenceCheck(const SystemSnapshot& snapshot) : snapshot_(snapshot), index_(snapshot.processes) {}

  bool Passes() const {
    const SystemSnapshot& s = snapshot_;
    // A sequence of 0 fails, so numbering has to start at 1 or above.
    return s.version == SystemSnapshot::kVersion && s.sequence != 0 && FrameBelongs() && SystemIsCoherent() &&
           ProcessesAreCoherent() && SessionMembersAreCoherent() && AreCoherent(s.logicalProcessors) &&
           AreCoherent(s.exitedProcesses) && AreCoherent(s.sessions) && AreCoherent(s.services) &&
           AreCoherent(s.startupItems) && AreCoherent(s.appHistory) && AreCoherent(s.installedApps) &&
           AreCoherent(s.devices) && AreCoherent(s.providerStatus);
  }

 private:
  // Having no frame is fine. A frame that is present must bear this snapshot's sequence and time,
  // so one left from another pass fails.
  bool FrameBelongs() const {
    const HardwareTelemetryFrame* frame = snapshot_.telemetry.get();
    return !frame || (frame->snapshotSequence == snapshot_.sequence &&
                      frame->snapshotSteadyNs == snapshot_.steadyTimeNs && IsFrameValid(*frame));
  }

  bool SystemIsCoherent() const {
    const std::size_t processors = snapshot_.logicalProcessors.size();
    // Without processor rows any count is accepted. cmp_equal compares by value across signedness,
    // so a negative count cannot match a size through conversion.
    return ReadingsAreConsistent(snapshot_) && ReadingNotAbove(snapshot_.cpuKernelPct, snapshot_.cpuBusyPct) &&
           (processors == 0 || std::cmp_equal(processors, snapshot_.logicalProcessorCount));
  }

  bool ProcessesAreCoherent() const {
    return index_.HasUniqueKeys() && index_.FindBrokenParentLinks().empty() && EachIsCoherent(snapshot_.processes);
  }

  bool SessionMembersAreCoherent() const {
    // One membership spans all sessions, so each claim is judged with those of earlier sessions in
    // view.
    SessionMembership membership(index_, snapshot_.processes.size());
    return std::ranges::all_of(snapshot_.sessions, [&](const SessionSnapshot& session) {
      return std::ranges::all_of(session.members, [&](const ProcessKey& key) { return membership.Claim(key); });
    });
  }

  template <typename Row>
  bool AreCoherent(const SharedList<Row>& rows) const {
    // A null list fails: a list with nothing in it must still be present.
    return rows && AreCoherent(*rows);
  }

  template <typename Row>
  bool AreCoherent(const std::vector<Row>& rows) const {
    return FindDuplicateRows(rows).empty() && EachIsCoherent(rows);
  }

  template <typename Row>
  bool EachIsCoherent(const std::vector<Row>& rows) const {
    return std::ranges::all_of(rows, [this](const Row& row) { return IsCoherent(row); });
  }

  // Rows without an overload below have only their readings to answer for.
  bool IsCoherent(const auto& row) const { return ReadingsAreConsistent(row); }

  bool IsCoherent(const ProcessSnapshot& row) const {
    return StatusAgrees(row.imagePathStatus, !row.imagePath.empty()) &&
           StatusAgrees(row.userNameStatus, !row.userName.empty()) &&
           StatusAgrees(row.architectureStatus, row.architecture != Architecture::kUnknown) &&
           ReadingsAreConsistent(row);
  }

  // The process inside an exited entry must meet the same rules as a running one.
  bool IsCoherent(const ExitedProcessSnapshot& row) const {
    return index_.HasExited(row, snapshot_) && IsCoherent(row.process);
  }

  bool IsCoherent(const LogicalProcessorUtilization& row) const {
    return ReadingsAreConsistent(row) && ReadingNotAbove(row.kernelPct, row.busyPct);
  }

  // A service answers only for its link to a host process; its readings, if it has some, are not
  // visited.
  bool IsCoherent(const ServiceSnapshot& row) const { return !index_.HasMissingHost(row); }

  bool IsCoherent(const AppHistorySnapshot& row) const {
    return ReadingsAreConsistent(row) && ReadingNotAbove(row.trackedSince, row.lastRecorded);
  }

  // Engines are a list within the row, with their own test for duplicates, and each must share the
  // device's series.
  bool IsCoherent(const DeviceSnapshot& row) const {
    return ReadingsAreConsistent(row) && AreCoherent(row.engines) &&
           std::ranges::all_of(row.engines,
                               [&](const GpuEngineReading& engine) { return engine.series == row.series; });
  }

  // The last good generation may lag behind the snapshot but not lead it: in snapshot 9, 7 passes
  // and 10 fails.
  bool IsCoherent(const ProviderStatusRow& row) const {
    return !row.providerId.empty() && row.lastGoodGeneration <= snapshot_.sequence;
  }

  bool ReadingsAreConsistent(const auto& record) const {
    bool consistent = true;
    // The visitor returns nothing and so cannot end the walk; &= keeps a later success from hiding
    // an earlier failure.
    ForEachReading(record, [&](const auto& reading, ReadingRule rule) { consistent &= IsConsistent(reading, rule); });
    return consistent;
  }

  template <typename T>
  bool IsConsistent(const Reading<T>& reading, ReadingRule rule) const {
    // Informational readings pass unseen, even their provenance. For the others, an older sequence
    // is allowed, since a reading may be carried over from an earlier pass.
    if (rule == ReadingRule::kInformational) return true;
    if constexpr (std::is_same_v<T, double>) {
      if (rule == ReadingRule::kPercentage && reading.value && (*reading.value < 0 || *reading.value > 100))
        return false;
    }
    return reading.IsConsistent() && reading.provenance.sequence <= snapshot_.sequence;
  }

  const SystemSnapshot& snapshot_;
  const ProcessIndex index_;
};

}  // namespace

bool IsSnapshotCoherent(const SystemSnapshot& snapshot) { return CoherenceCheck(snapshot).Passes(); }

}  // namespace zorv::core
