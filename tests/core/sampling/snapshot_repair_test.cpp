/*
 * Checks how RepairSnapshot turns a snapshot that breaks the coherence rules into one that keeps
 * them, and how it counts what it changed. Apart from the first test, which expects a sound
 * machine to be left alone, the tests build small broken snapshots, compare the counts and look at
 * the rows that remain. Three of them also pass the result to IsSnapshotCoherent, so a repair that
 * leaves a fault behind or causes a new one is noticed.
 */
#include "core/sampling/snapshot_repair.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/sampling/snapshot_coherence.h"
#include "tests/support/full_machine.h"

namespace zorv::core {
namespace {

using enum ReadingStatus;

// Row and parent both get start time 1, so links here match by pid alone. A parent_pid of 0 means
// no parent.
ProcessSnapshot Process(std::uint32_t pid, std::uint32_t parent_pid = 0) {
  ProcessSnapshot row{.key = {pid, 1}};
  if (parent_pid != 0) row.parentKey = {parent_pid, 1};
  return row;
}

TEST(SnapshotRepair, LeavesASoundSnapshotsRowsAndListsWhereTheyAre) {
  const auto snapshot = tests::MakeFullMachineSnapshot();
  // The copy keeps the shared lists as they were before the repair, for comparison afterwards.
  const SystemSnapshot earlier = *snapshot;
  const ProcessSnapshot* rows = snapshot->processes.data();
  EXPECT_EQ(RepairSnapshot(*snapshot), SnapshotRepairCounts{});
  EXPECT_EQ(snapshot->processes.data(), rows);
  EXPECT_EQ(snapshot->services, earlier.services);
  EXPECT_EQ(snapshot->startupItems, earlier.startupItems);
}

TEST(SnapshotRepair, ClampsPercentagesAndKeepsTheirStatusTrue) {
  // After clamping, -5 is a true zero, so kValue turns into kZero, but kStale stays because it
  // tells of age. NaN cannot be clamped: its value goes and its provenance stays. A failed reading
  // is left alone, even with 150 in it.
  const struct {
    MetricReading before, after;
    SnapshotRepairCounts counts;
  } cases[] = {
      {{130, {}, kValue}, {100, {}, kValue}, {.percentagesClamped = 1}},
      {{-5, {}, kValue}, {0, {}, kZero}, {.percentagesClamped = 1}},
      {{-5, {}, kStale}, {0, {}, kStale}, {.percentagesClamped = 1}},
      {{NAN, {"a"}, kValue}, {std::nullopt, {"a"}, kFailed}, {.metricsMarkedUnavailable = 1}},
      {{150, {}, kFailed}, {150, {}, kFailed}, {}},
  };
  for (const auto& [before, after, counts] : cases) {
    // The disk rate of 5000 stands by to show that only percentages are clamped; touching it would
    // change the counts.
    SystemSnapshot snapshot{.processes = {{.diskReadRate = {5000, {}, kValue}, .gpuPercent = before}}};
    EXPECT_EQ(RepairSnapshot(snapshot), counts) << *before.value;
    EXPECT_EQ(snapshot.processes[0].gpuPercent, after) << *before.value;
  }
}

TEST(SnapshotRepair, LowersKernelTimeToBusyTimeAndCorrectsTheProcessorCount) {
  SystemSnapshot snapshot{.sequence = 1,
                          .logicalProcessorCount = 16,
                          .cpuBusyPct = {130, {}, kValue},
                          .cpuKernelPct = {120, {}, kValue},
                          .logicalProcessors = {{.busyPct = {0, {}, kZero}, .kernelPct = {3, {}, kValue}}}};
  // The three clamps are busy 130 to 100, kernel 120 to 100, and the processor's kernel 3 to its
  // busy 0. The count of 16 has to come down to the single processor row.
  EXPECT_EQ(RepairSnapshot(snapshot), (SnapshotRepairCounts{.percentagesClamped = 3, .processorCountsCorrected = 1}));
  EXPECT_EQ(snapshot.logicalProcessors[0].kernelPct.status, kZero);
  EXPECT_TRUE(IsSnapshotCoherent(snapshot));
}

TEST(SnapshotRepair, KeepsTheFirstOfEachIdentityInOrder) {
  SystemSnapshot snapshot{.processes = {Process(9), Process(4), Process(9), Process(7), Process(9), Process(4)}};
  snapshot.processes[0].name = "first";
  EXPECT_EQ(RepairSnapshot(snapshot).duplicateRowsDropped, 3u);
  ASSERT_EQ(snapshot.processes.size(), 3u);
  EXPECT_EQ(snapshot.processes[0].name, "first");
  EXPECT_EQ(snapshot.processes[1].key.pid, 4u);
  EXPECT_EQ(snapshot.processes[2].key.pid, 7u);
}

TEST(SnapshotRepair, BreaksOneLinkOfEachCycleAndEveryLinkToNothing) {
  SystemSnapshot snapshot{.sequence = 1,
                          .processes = {Process(2, 1), Process(1, 2), Process(3, 3), Process(4, 99), Process(5, 1)}};
  // One link goes from the loop between 2 and 1, one from 3 to itself and one from 4 to the absent
  // 99. In the loop it is the first row, process 2, that loses its link; 1 and 5 keep theirs.
  EXPECT_EQ(RepairSnapshot(snapshot).parentLinksDetached, 3u);
  std::vector<bool> linked;
  for (const ProcessSnapshot& row : snapshot.processes) linked.push_back(row.parentKey.has_value());
  EXPECT_EQ(linked, std::vector({false, true, false, false, true}));
  EXPECT_TRUE(IsSnapshotCoherent(snapshot));
}

TEST(SnapshotRepair, DropsLinksToProcessesWithoutTouchingAListThatOthersHold) {
  const ProcessKey p{1, 1}, q{2, 1}, r{3, 1}, gone{4, 1};
  // A second holder of the list, so the repair has to put a new list into the snapshot and leave
  // this one as it is.
  const auto held = MakeSharedList<ServiceSnapshot>(
      {{.name = "a", .hostProcess = gone}, {.name = "b", .hostProcess = p}, {.name = "a"}});
  SystemSnapshot snapshot{
      .sequence = 3,
      .steadyTimeNs = 100,
      .processes = {Process(1), Process(2), Process(3)},
      .sessions = {{.sessionId = 1, .members = {p, q, p}}, {.sessionId = 2, .members = {q, gone, r}}},
      .services = held,
      .exitedProcesses = {{Process(1), 90, 2}, {Process(4), 90, 2}, {Process(5), 90, 3}, {Process(6), 101, 2}}};

  // The second "a" is the duplicate. The members dropped are the repeated p, q in its second
  // session, and gone. Of the exited entries, process 1 is alive, 5 was last seen in this very
  // pass and 6 exited at 101, after the snapshot's 100; only 4 stays.
  EXPECT_EQ(RepairSnapshot(snapshot), (SnapshotRepairCounts{.duplicateRowsDropped = 1,
                                                            .sessionMembersDropped = 3,
                                                            .serviceLinksDetached = 1,
                                                            .exitedEntriesDropped = 3}));
  EXPECT_EQ(snapshot.sessions[0].members, std::vector({p, q}));
  EXPECT_EQ(snapshot.sessions[1].members, std::vector({r}));
  EXPECT_EQ(snapshot.services->at(1).hostProcess, p);
  EXPECT_EQ(held->at(0).hostProcess, gone);
  EXPECT_TRUE(IsSnapshotCoherent(snapshot));
}

}  // namespace
}  // namespace zorv::core
