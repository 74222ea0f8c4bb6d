/*
 * Checks a time-ordered store of per-process CPU and memory figures: lookup by time, ranking,
 * averages over a range, caching, and the limits on age and count. Each test starts with an empty
 * history, fills it through a small Record helper and then queries it. The order of the Record
 * calls matters, because a later entry can replace, expire or invalidate what earlier ones left.
 */
#include "host/history/attribution_history.h"

#include <gtest/gtest.h>

#include "tests/host/history/small_snapshots.h"

namespace zorv::host {
namespace {

using namespace tests;
using enum AttributionSort;
using Pids = std::vector<std::uint32_t>;

class AttributionHistory : public testing::Test {
 protected:
  void Record(std::int64_t time, std::vector<core::ProcessSnapshot> processes = {}) {
    history_.Record(ProcessesAt(time, std::move(processes)), time, {});
  }

  static Pids PidsOf(const AttributionRows& rows) {
    Pids pids;
    for (const ProcessAttributionRow& row : rows) pids.push_back(row.key.pid);
    return pids;
  }

  ProcessAttributionHistory history_;
};

TEST_F(AttributionHistory, FindsTheNearestEntryAndItsNeighbours) {
  EXPECT_EQ(history_.FindNearestEntry(kSecond), nullptr);
  // The 11 s entry comes after the one at 40 s and is not kept, so the lookup at 11 s below finds
  // 10 s.
  for (const int second : {10, 12, 40, 11}) Record(second * kSecond);
  // An entry is found up to 5 s away, limit included. 11 s lies midway between 10 and 12, and the
  // earlier one wins.
  const std::pair<std::int64_t, int> cases[] = {{5 * kSecond, 10},      {5 * kSecond - 1, 0}, {11 * kSecond, 10},
                                                {11 * kSecond + 1, 12}, {25 * kSecond, 0},    {45 * kSecond, 40},
                                                {45 * kSecond + 1, 0}};
  for (const auto& [time, second] : cases) {
    const ProcessAttributionEntry* entry = history_.FindNearestEntry(time);
    EXPECT_EQ(entry ? entry->time / kSecond : 0, second) << time;
  }
  EXPECT_EQ(history_.NeighbourEntryTime(12 * kSecond, 5), 40 * kSecond);
  EXPECT_EQ(history_.NeighbourEntryTime(12 * kSecond, -1), 10 * kSecond);
  EXPECT_EQ(history_.NeighbourEntryTime(10 * kSecond, -1), std::nullopt);
  EXPECT_EQ(history_.NeighbourEntryTime(40 * kSecond, 1), std::nullopt);
}

TEST_F(AttributionHistory, AnEntryKeepsTheLeadersOfBothFigures) {
  std::vector<core::ProcessSnapshot> processes;
  for (std::uint32_t pid = 0; pid <= 40; ++pid) processes.push_back(Process(pid, pid / 2, 100 - pid));
  // Without this, pid 40 would lead with 20; a stale CPU figure does not rank. Pid 0 has the most
  // memory, yet is left out as well.
  processes[40].cpuPercent.MarkStale();
  Record(kSecond, processes);
  // Integer halving gives 38 and 39 the same 19, and the lower pid goes first.
  EXPECT_EQ(PidsOf(history_.RowsAt(kSecond, kCpu, 4)), (Pids{38, 39, 36, 37}));
  EXPECT_EQ(PidsOf(history_.RowsAt(kSecond, kMemory, 2)), (Pids{1, 2}));
  EXPECT_EQ(history_.RowsAt(kSecond, kCpu, 99).size(), 30u);
}

TEST_F(AttributionHistory, AveragesRunOverTheEntriesThatHadTheFigure) {
  Record(1 * kSecond, {Process(9, 99)});
  Record(2 * kSecond, {Process(4, 10, 1), Process(5, {}, 50)});
  Record(3 * kSecond, {Process(5, {}, 50)});
  Record(4 * kSecond, {Process(4, 30, 2)});
  // The bounds may come in either order. Pid 4 averages (10 + 30) / 2 = 20 although the range
  // holds three entries; its memory, 1.5, is cut to 1.
  const AttributionRows rows = history_.RangeRows(4 * kSecond, 2 * kSecond, kCpu);
  ASSERT_EQ(PidsOf(rows), (Pids{4, 5}));
  EXPECT_EQ(rows[0].name, "p4");
  EXPECT_EQ(rows[0].cpuPercent, 20);
  EXPECT_EQ(rows[0].memoryBytes, 1u);
  EXPECT_FALSE(rows[1].cpuPercent);
  EXPECT_TRUE(history_.RangeRows(5 * kSecond, 6 * kSecond, kCpu).empty());
}

TEST_F(AttributionHistory, CachedAveragesLastUntilWhatTheyCoverChanges) {
  const auto averages = [this] { return history_.CachedRangeRows(kSecond, 2 * kSecond, kCpu); };
  Record(kSecond, {Process(4, 10)});
  EXPECT_EQ(averages()->at(0).cpuPercent, 10);
  Record(2 * kSecond, {Process(4, 30)});
  const auto both = averages();
  EXPECT_EQ(both->at(0).cpuPercent, 20);
  // This entry lies outside the cached range, so the earlier result still stands.
  Record(3 * kSecond, {Process(4, 90)});
  EXPECT_EQ(averages(), both);

  core::ProcessSnapshot renamed = Process(4, 0);
  renamed.name = "other";
  // Also outside the range, but the new name of pid 4 must reach the cached rows.
  Record(4 * kSecond, {renamed});
  EXPECT_EQ(averages()->at(0).name, "other");
}

TEST_F(AttributionHistory, ReplacedAndExpiredEntriesGiveEverythingBack) {
  Record(kSecond);
  const std::uint64_t empty_entry = history_.TotalCost();
  // Recording a time again replaces its entry, so the cost must return to that of one empty entry.
  Record(kSecond, {Process(4, 10), Process(5, 20)});
  Record(kSecond);
  EXPECT_EQ(history_.TotalCost(), empty_entry);

  Record(2 * kSecond, {Process(6, 10)});
  EXPECT_EQ(history_.RowsAt(2 * kSecond, kCpu, 9).at(0).name, "p6");
  // The 2 s entry is now 600 s and 1 ns old, just past the age limit.
  Record(602 * kSecond + 1);
  EXPECT_EQ(history_.TotalCost(), empty_entry);
}

TEST_F(AttributionHistory, KeepsABoundedNumberOfEntries) {
  // All entries lie within 2.5 s, so age removes none of them; the count limit drops the oldest.
  for (int entry = 1; entry <= 2403; ++entry) Record(entry * kMs);
  EXPECT_EQ(history_.RangeSequenceBounds(0, 9 * kSecond), ProcessAttributionHistory::SequenceBounds(3, 2403));
}

}  // namespace
}  // namespace zorv::host
