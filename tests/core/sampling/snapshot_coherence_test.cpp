/*
 * Checks IsSnapshotCoherent by taking a complete, coherent snapshot and making one change to it at
 * a time. Each Change pairs a label with a function, and IsCoherentAfter builds a fresh machine
 * for it, so no change sees the effects of another. One table lists changes that must be
 * tolerated, the other two list broken readings and broken identities or links. The unchanged
 * machines must also come through RepairSnapshot with all counts at zero, which keeps the checker
 * and the repair in agreement.
 */
#include "core/sampling/snapshot_coherence.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/for_each_reading.h"
#include "core/sampling/snapshot_repair.h"
#include "tests/support/full_machine.h"

namespace zorv::core {
namespace {

using enum ReadingStatus;

struct Change {
  const char* what;
  // A plain function pointer is enough because the lambdas in the tables capture nothing; its
  // signature also fixes what their auto& stands for.
  void (*apply)(SystemSnapshot&);
};

bool IsCoherentAfter(const Change& change) {
  const auto snapshot = tests::MakeFullMachineSnapshot({.sequence = 5, .processCount = 30});
  // Gives the tables an exited process to edit. It was last seen in pass 4, one before the
  // snapshot's own 5, and its exit time may equal the snapshot's time.
  snapshot->exitedProcesses.push_back({{.key = {1, 1}}, snapshot->steadyTimeNs, 4});
  change.apply(*snapshot);
  return IsSnapshotCoherent(*snapshot);
}

// A shared list is replaced, not edited in place: its rows are copied, changed and put into a new
// list. The list must not be null, since it is dereferenced.
template <typename Row>
void Edit(SharedList<Row>& list, auto edit) {
  std::vector<Row> rows = *list;
  edit(rows);
  list = MakeSharedList(std::move(rows));
}

// Needs at least one row. Passing push_back an element of the same vector is allowed, even when
// the vector has to grow.
constexpr auto kRepeatFirst = [](auto& rows) { rows.push_back(rows.front()); };

TEST(SnapshotCoherence, TheFullMachineIsCoherentAndNeedsNoRepair) {
  const tests::FullMachineOptions machines[] = {{1, 0, 0}, {2, 1, 1}, {17, 120, 16}, {100'000, 700, 130}};
  for (const auto& options : machines) {
    const auto snapshot = tests::MakeFullMachineSnapshot(options);
    EXPECT_TRUE(IsSnapshotCoherent(*snapshot)) << options.sequence;
    EXPECT_EQ(RepairSnapshot(*snapshot), SnapshotRepairCounts{}) << options.sequence;
  }
}

TEST(SnapshotCoherence, AcceptsWhatOnlyLooksWrong) {
  // -0.0 equals zero, so kZero holds. Kernel time is not held against a busy time that has no
  // value. A process is identified by id and start time together, so the id alone may repeat. A
  // missing value in the processor's name or a driver version is let through, while the same
  // defect in osName is rejected below.
  const Change changes[] = {
      {"nothing", [](auto&) {}},
      {"a bare envelope", [](auto& s) { s = {.sequence = 1}; }},
      {"negative zero", [](auto& s) { s.systemPowerW = {-0.0, {}, kZero}; }},
      {"kernel time beside unknown busy time", [](auto& s) { s.cpuBusyPct = {.status = kFailed}; }},
      {"a count without processor rows", [](auto& s) { s.logicalProcessors.clear(); }},
      {"a defect in the processor's name", [](auto& s) { s.cpu.processorName.value.reset(); }},
      {"a defect in a driver version", [](auto& s) { s.devices.back().gpu.driverVersion.value.reset(); }},
      {"a reused process id", [](auto& s) { s.processes.push_back({.key = {s.processes[0].key.pid, 9}}); }},
      {"a stale process, live and exited",
       [](auto& s) {
         ProcessSnapshot& row = s.processes[3];
         MarkReadingsStale(row);
         // These three statuses are fields beside their values and are set by hand here, next to
         // what MarkReadingsStale does.
         row.imagePathStatus = row.userNameStatus = row.architectureStatus = kStale;
         s.exitedProcesses[0].process = row;
         // The copied row brought a live process's key with it, and an exited entry may not share
         // one.
         s.exitedProcesses[0].process.key = {1, 1};
       }},
  };
  for (const Change& change : changes) EXPECT_TRUE(IsCoherentAfter(change)) << change.what;
}

TEST(SnapshotCoherence, RejectsBrokenReadings) {
  // Pass 6 is later than the snapshot's own 5. A stale busy time of 0.01 still limits kernel time,
  // unlike one without a value. For the path, user name and architecture of a process, the
  // separate status has to agree with what the field holds.
  const Change changes[] = {
      {"a status without its value", [](auto& s) { s.osName.value.reset(); }},
      {"a pending value", [](auto& s) { s.memory.memorySpeed.status = kPending; }},
      {"a zero that is not", [](auto& s) { s.processes[2].basePriority.status = kZero; }},
      {"not a number", [](auto& s) { s.devices[2].storage.averageResponseTimeMs.value = NAN; }},
      {"from a later pass", [](auto& s) { s.sessions[0].memoryBytes.provenance.sequence = 6; }},
      {"over 100 percent", [](auto& s) { s.devices.back().engines[0].utilization.value = 101; }},
      {"under 0 percent", [](auto& s) { s.batteryChargePct.value = -1; }},
      {"kernel above stale busy", [](auto& s) { s.cpuBusyPct = {0.01, {}, kStale}; }},
      {"a processor's kernel above busy", [](auto& s) { s.logicalProcessors[1].kernelPct.value = 100; }},
      {"a path without its status", [](auto& s) { s.processes[2].imagePathStatus = kAccessDenied; }},
      {"a stale empty user", [](auto& s) { s.processes[0].userNameStatus = kStale; }},
      {"a stale unknown architecture", [](auto& s) { s.exitedProcesses[0].process.architectureStatus = kStale; }},
      {"history that ends before it begins",
       [](auto& s) { Edit(s.appHistory, [](auto& rows) { rows[0].lastRecorded.value = 1; }); }},
  };
  for (const Change& change : changes) EXPECT_FALSE(IsCoherentAfter(change)) << change.what;
}

TEST(SnapshotCoherence, RejectsBrokenIdentitiesAndLinks) {
  // A default snapshot fails for want of a sequence, though one with nothing but a sequence is
  // accepted above. Raising a parent's start time by one names a process that is not listed, even
  // though the id still matches. The cycle relies on process 6 descending from process 2 in the
  // full machine. A process last seen in pass 5 was there in this very pass, so it cannot have
  // exited.
  const Change changes[] = {
      {"another version", [](auto& s) { s.version = 2; }},
      {"no sequence", [](auto& s) { s = {}; }},
      {"another pass's frame", [](auto& s) { ++s.steadyTimeNs; }},
      {"a null list", [](auto& s) { s.services = nullptr; }},
      {"a process twice", [](auto& s) { kRepeatFirst(s.processes); }},
      {"a device twice", [](auto& s) { kRepeatFirst(s.devices); }},
      {"an engine twice", [](auto& s) { kRepeatFirst(s.devices.back().engines); }},
      {"a provider twice", [](auto& s) { kRepeatFirst(s.providerStatus); }},
      {"an installed app twice", [](auto& s) { Edit(s.installedApps, kRepeatFirst); }},
      {"a processor twice", [](auto& s) { s.logicalProcessors[1].number = 0; }},
      {"a wrong processor count", [](auto& s) { ++s.logicalProcessorCount; }},
      {"a provider from the future", [](auto& s) { s.providerStatus[0].lastGoodGeneration = 6; }},
      {"a missing parent", [](auto& s) { ++s.processes[3].parentKey->startTime; }},
      {"a cycle of parents", [](auto& s) { s.processes[2].parentKey = s.processes[6].key; }},
      {"a member of two sessions", [](auto& s) { s.sessions[1].members.push_back(s.sessions[0].members[0]); }},
      {"a missing member", [](auto& s) { s.sessions[0].members.push_back({1, 1}); }},
      {"a missing host", [](auto& s) { Edit(s.services, [](auto& rows) { rows[0].hostProcess = {1, 1}; }); }},
      {"exited yet alive", [](auto& s) { s.exitedProcesses[0].process.key = s.processes[0].key; }},
      {"exited yet seen now", [](auto& s) { s.exitedProcesses[0].lastSeenSequence = 5; }},
      {"another device's engine", [](auto& s) { ++s.devices.back().engines[0].series.index; }},
  };
  for (const Change& change : changes) EXPECT_FALSE(IsCoherentAfter(change)) << change.what;
}

}  // namespace
}  // namespace zorv::core
