/*
 * Checks how two cumulative counter readings become a rate or a CPU share, and how per-process
 * baselines are kept between passes. The first two tests pass both readings in directly. The last
 * two drive ComputeProcessRates, which compares new counters with those held in a ProcessRateState
 * and then stores the new ones. PruneProcessRateState ends a pass by forgetting the processes that
 * are not in its list.
 */
#include "core/sampling/counter_rates.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/model/clock.h"

namespace zorv::core {
namespace {

using enum ReadingStatus;

TEST(CounterRates, ARateNeedsABaselineAndASaneInterval) {
  // 2000 counts in half a second make 4000 per second.
  EXPECT_EQ(RateFromCounters(1000, 3000, kNsPerSecond / 2, {}).value, 4000);
  EXPECT_EQ(RateFromCounters(7, 7, kNsPerSecond, {}).status, kZero);
  EXPECT_EQ(RateFromCounters(0, 60, 60 * kNsPerSecond, {}).value, 1);
  // Zero, a negative interval and anything over 60 seconds give no rate; exactly 60 seconds was
  // still accepted above.
  for (const std::int64_t interval : {std::int64_t{0}, std::int64_t{-1}, 60 * kNsPerSecond + 1}) {
    EXPECT_EQ(RateFromCounters(0, 60, interval, {}).status, kPending) << interval;
  }
  EXPECT_EQ(RateFromCounters(std::nullopt, 60, kNsPerSecond, {}).status, kPending);
}

TEST(CounterRates, AShareMayOvershootALittle) {
  const auto share = [](std::uint64_t each_ms, std::uint32_t processors) {
    const std::uint64_t ns = each_ms * kNsPerMillisecond;
    return ProcessCpuPercent(ProcessorTimes{}, {ns, ns}, kNsPerSecond, processors, {});
  };
  // Two times of 1000 ms each, over one second on four processors, use 2000 of 4000 ms.
  EXPECT_EQ(share(1000, 4).value, 50);
  // 2 x 625 ms on one processor is 125 percent, the most that is still capped to 100; 626 ms gives
  // 125.2 and fails.
  EXPECT_EQ(share(625, 1).value, 100);
  EXPECT_EQ(share(626, 1).status, kFailed);
  EXPECT_EQ(share(1, 0).status, kPending);
  // One of the two times falls from 5 to 4, which counts as a reset even though their sum grows.
  EXPECT_EQ(ProcessCpuPercent(ProcessorTimes{0, 5}, {900, 4}, kNsPerSecond, 1, {}).status, kPending);
}

TEST(CounterRates, BaselinesFollowResetsAndDieWithTheirProcess) {
  ProcessRateState state;
  const auto read_rate = [&](ProcessKey key, std::uint64_t bytes) {
    return ComputeProcessRates(state, key, {.readTransferBytes = bytes}, kNsPerSecond, 4, {}).diskReadRate;
  };
  EXPECT_EQ(read_rate({8, 1}, 5000).status, kPending);
  // The fall from 5000 to 10 yields no rate, but 10 becomes the new baseline, so the next reading
  // gives 30 - 10 = 20.
  EXPECT_EQ(read_rate({8, 1}, 10).status, kPending);
  EXPECT_EQ(read_rate({8, 1}, 30).value, 20);
  EXPECT_EQ(read_rate({8, 2}, 90).status, kPending) << "another process under the same id";

  const ProcessKey live[] = {{12, 1}, {20, 1}, {8, 2}};
  PruneProcessRateState(state, live);
  EXPECT_EQ(read_rate({8, 2}, 95).value, 5);
  EXPECT_EQ(read_rate({8, 1}, 40).status, kPending);
}

// The state is walked in key order; a pass that asks out of order, or twice, must still meet each baseline.
TEST(CounterRates, BaselinesAreFoundWhateverTheOrderOfThePass) {
  ProcessRateState state;
  std::uint64_t bytes = 0;
  const auto pass = [&](std::initializer_list<std::uint32_t> pids) {
    std::vector<ProcessKey> keys;
    std::string rated;
    // Counters grow by 100 per pass and differ by pid, so a baseline taken from the wrong process
    // would show as a rate other than 100.
    bytes += 100;
    for (const std::uint32_t pid : pids) {
      const MetricReading rate =
          ComputeProcessRates(state, {pid, 1}, {.readTransferBytes = bytes + pid}, kNsPerSecond, 4, {}).diskReadRate;
      rated += rate.status == kPending ? "-" : std::to_string(static_cast<int>(*rate.value));
      keys.push_back({pid, 1});
    }
    PruneProcessRateState(state, keys);
    return rated;
  };
  EXPECT_EQ(pass({4, 12, 20}), "---");
  // 16 and 8 are new here. The second 16 is compared with the counters stored by the first one
  // moments before, hence 0.
  EXPECT_EQ(pass({20, 4, 16, 12, 8, 16}), "100100-100-0") << "a process listed twice meets its own first counters";
  EXPECT_EQ(pass({4, 8, 12, 16, 20}), "100100100100100");
  EXPECT_EQ(pass({8, 20}), "100100");
  EXPECT_EQ(pass({4, 8, 12, 16, 20}), "-100--100") << "the others were forgotten";
}

}  // namespace
}  // namespace zorv::core
