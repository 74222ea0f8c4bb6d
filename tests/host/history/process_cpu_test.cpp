/*
 * Checks which processes a load is attributed to and how their CPU figures are smoothed. The
 * smoother is fed one snapshot after another and keeps a value for each process identity, made of
 * pid and start time; the ranking works on a single snapshot and returns indexes into it.
 */
#include <gtest/gtest.h>

#include "host/history/process_attribution.h"
#include "host/history/smoothed_process_cpu.h"
#include "tests/host/history/small_snapshots.h"

namespace zorv::host {
namespace {

using namespace tests;

TEST(SmoothedProcessCpu, DecaysByRealTime) {
  struct Case {
    std::int64_t later;
    bool smoothing;
    double expected;
  };
  // From 100 to 0 a share of 0.72 is left after one second. A quarter of a second leaves
  // 0.72^0.25, about 0.921, so the decay does not depend on the sampling rate.
  for (const Case& test : {Case{kSecond, true, 72}, {250 * kMs, true, 92.1}, {0, true, 100}, {kSecond, false, 0}}) {
    SmoothedProcessCpu smoothed;
    smoothed.UpdateSmoothedProcessCpu(ProcessesAt(kSecond, {Process(4, 100)}), test.smoothing);
    smoothed.UpdateSmoothedProcessCpu(ProcessesAt(kSecond + test.later, {Process(4, 0)}), test.smoothing);
    EXPECT_NEAR(smoothed.Find({4, 1}).value(), test.expected, 0.05);
  }
}

TEST(SmoothedProcessCpu, OutlastsAMissingReadingButNotItsProcess) {
  SmoothedProcessCpu smoothed;
  core::SystemSnapshot first = ProcessesAt(kSecond, {Process(4, 50), Process(8, 60)});
  core::SystemSnapshot second = ProcessesAt(2 * kSecond, {Process(4, {}), Process(8, 10)});
  first.sequence = 1;
  second.sequence = 2;
  // The same pid with another start time is a new process, so it starts at 10 and inherits nothing
  // from 60.
  second.processes[1].key.startTime = 2;
  // The first snapshot comes round again with its lower sequence and must be ignored; otherwise
  // {8, 1} would return.
  for (const auto* snapshot : {&first, &second, &first}) smoothed.UpdateSmoothedProcessCpu(*snapshot, true);
  EXPECT_EQ(smoothed.Find({4, 1}), 50);
  EXPECT_EQ(smoothed.Find({8, 1}), std::nullopt);
  EXPECT_EQ(smoothed.Find({8, 2}), 10);
}

TEST(AttributableProcesses, BusiestFirstWithoutIdleAndSelf) {
  const auto snapshot =
      ProcessesAt(1, {Process(0, 90), Process(7, 50), Process(2, {}), Process(9, 0), Process(5, 20), Process(3, 20)});
  // Pids 3 and 5 tie at 20 and the lower pid leads, then comes 0, then the missing reading.
  // Passing true brings back pid 7, but pid 0 stays out.
  EXPECT_EQ(AttributableProcesses(snapshot, MakeSelfExclusion(7, false)), (std::vector<std::size_t>{5, 4, 3, 2}));
  EXPECT_EQ(AttributableProcesses(snapshot, MakeSelfExclusion(7, true)), (std::vector<std::size_t>{1, 5, 4, 3, 2}));
}

}  // namespace
}  // namespace zorv::host
