/*
 * Exercises the list of recently exited processes by feeding one tracker a series of made-up
 * snapshots. Each Pass lists a range of process ids, lets the tracker write its exited entries
 * into the snapshot and returns them, so a result depends on the passes before it. Pass also
 * checks that the snapshot is still coherent with those entries in it.
 */
#include "core/sampling/exited_process_tracker.h"

#include <gtest/gtest.h>

#include "core/model/clock.h"
#include "core/sampling/snapshot_coherence.h"

namespace zorv::core {
namespace {

class ExitedProcessTrackerTest : public testing::Test {
 protected:
  // A pass that lists the processes from `first` to before `end`.
  std::vector<ExitedProcessSnapshot> Pass(std::int64_t time_ns, std::uint32_t first, std::uint32_t end,
                                          ProcessGroupKind group = ProcessGroupKind::kBackground) {
    const auto snapshot = MakeSystemSnapshot();
    snapshot->sequence = ++sequence_;
    snapshot->steadyTimeNs = time_ns;
    for (std::uint32_t pid = first; pid < end; ++pid)
      snapshot->processes.push_back({.key = {pid, 1}, .groupKind = group});
    tracker_.TrackExitedProcesses(snapshot);
    EXPECT_TRUE(IsSnapshotCoherent(*snapshot));
    return snapshot->exitedProcesses;
  }

 private:
  ExitedProcessTracker tracker_;
  std::uint64_t sequence_ = 0;
};

TEST_F(ExitedProcessTrackerTest, KeepsAProcessForFiveSecondsUnlessItIsListedAgain) {
  Pass(1, 0, 3);
  EXPECT_EQ(Pass(2, 0, 1).size(), 2u);
  // Process 2 left at time 2 and is still kept exactly five seconds later; one nanosecond more and
  // it is gone. Process 1 dropped out earlier because it is listed again.
  const auto exited = Pass(2 + 5 * kNsPerSecond, 0, 2);
  ASSERT_EQ(exited.size(), 1u);
  EXPECT_EQ(exited[0].process.key.pid, 2u);
  EXPECT_EQ(exited[0].exitedAtNs, 2);
  EXPECT_EQ(exited[0].lastSeenSequence, 1u);
  EXPECT_TRUE(Pass(3 + 5 * kNsPerSecond, 0, 2).empty());
}

TEST_F(ExitedProcessTrackerTest, KeepsTheNewest64) {
  Pass(1, 0, 200);
  // 0 to 99 exit together and only 36 to 99 are kept. The ten exits of the next pass, 100 to 109,
  // then push out 36 to 45.
  EXPECT_EQ(Pass(2, 100, 200).front().process.key.pid, 36u);
  const auto exited = Pass(3, 110, 200);
  ASSERT_EQ(exited.size(), 64u);
  EXPECT_EQ(exited.front().process.key.pid, 46u);
  EXPECT_EQ(exited.back().process.key.pid, 109u);
}

TEST_F(ExitedProcessTrackerTest, AnAppWhoseWindowsClosedFirstFadesAsAnApp) {
  Pass(1, 0, 1, ProcessGroupKind::kApp);
  // Process 0 is listed as background in its last pass, yet its exited entry remembers the kApp of
  // the pass before. Process 1 was never an app.
  Pass(2, 0, 2);
  const auto exited = Pass(3, 0, 0);
  ASSERT_EQ(exited.size(), 2u);
  EXPECT_EQ(exited[0].process.groupKind, ProcessGroupKind::kApp);
  EXPECT_EQ(exited[1].process.groupKind, ProcessGroupKind::kBackground);
}

}  // namespace
}  // namespace zorv::core
