/*
 * Checks how often the two vendor states start a read, using a made-up clock and readers that only
 * count their calls. A Take call returns what an earlier read left behind and may start a new one
 * in the background, so a result appears one pass late. The tests therefore wait for the read in
 * flight to end before they take again or compare counts.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "core/model/clock.h"
#include "providers/windows/hardware/gpu/adlx_enrichment.h"
#include "providers/windows/hardware/gpu/nvml_enrichment.h"
#include "tests/providers/windows/hardware/gpu/eventually.h"

namespace zorv::providers {
namespace {

constexpr std::int64_t kMs = core::kNsPerMillisecond;

TEST(NvmlCadence, OnlyASlowSuccessfulReadIsHeld) {
  // The first pass is at 1000 ms. A successful read of up to 100 ms is repeated on the next pass;
  // one nanosecond more and it is held for five seconds, so 5999 ms is too early and 6000 ms is
  // not. A clock that went back to 999 ms ends the hold, and a failed read is not held however
  // slow it was.
  const struct {
    NvmlStatus status;
    std::int64_t durationNs, secondPassNs;
    int reads;
  } cases[] = {
      {NvmlStatus::kCollected, 100 * kMs, 1001 * kMs, 2},   {NvmlStatus::kCollected, 100 * kMs + 1, 5999 * kMs, 1},
      {NvmlStatus::kCollected, 250 * kMs, 6000 * kMs, 2},   {NvmlStatus::kCollected, 250 * kMs, 999 * kMs, 2},
      {NvmlStatus::kCountFailed, 250 * kMs, 1001 * kMs, 2},
  };
  for (const auto& each : cases) {
    std::atomic<int> reads = 0;
    NvmlEnrichmentState state([&](const core::Provenance&, const std::vector<std::string>&) {
      ++reads;
      return NvidiaGpuEnrichmentResult{.status = each.status, .readDurationNs = each.durationNs};
    });
    // Nothing has been read yet; this call only starts the first read.
    EXPECT_EQ(state.TakeNvmlEnrichment({}, 1000 * kMs, {}).status, NvmlStatus::kUnusable);
    ASSERT_TRUE(tests::Eventually([&] { return !state.IsReadInFlight(); }));
    EXPECT_EQ(state.TakeNvmlEnrichment({}, each.secondPassNs, {}).status, each.status);
    ASSERT_TRUE(tests::Eventually([&] { return !state.IsReadInFlight(); }));
    EXPECT_EQ(reads, each.reads) << each.secondPassNs;
  }
}

TEST(NvmlCadence, AFaultedLibraryIsNotReadAgain) {
  std::atomic<int> reads = 0;
  NvmlEnrichmentState state([&](const core::Provenance&, const std::vector<std::string>&) {
    ++reads;
    return NvidiaGpuEnrichmentResult{.libraryFaulted = true};
  });
  // Neither a minute's wait nor a clock that runs backwards brings a faulted library another read.
  for (const std::int64_t now_ms : {1000, 2000, 60'000, 500}) {
    state.TakeNvmlEnrichment({}, now_ms * kMs, {});
    ASSERT_TRUE(tests::Eventually([&] { return !state.IsReadInFlight(); }));
  }
  EXPECT_EQ(reads, 1);
}

struct CountingAdlxClient : AmdAdlxClient {
  AdlxReadOutcome Read() override {
    ++reads;
    return {.stage = AdlxReadStage::kReady, .samples = {{}}};
  }

  // Atomic because the reads do not run on the test's thread.
  std::atomic<int> reads = 0;
};

TEST(AdlxCadence, OnceASecondAndOnlyWithAnAmdGpu) {
  const auto client = std::make_shared<CountingAdlxClient>();
  AdlxEnrichmentState state(client);
  const struct {
    std::int64_t nowMs;
    bool present;
    std::size_t gpus;
    // At 500 the first read starts, so no GPU is known yet. 1499 is 999 ms later and reuses it;
    // 1500 completes the second and reads again. Without an AMD GPU the result is empty at 9000,
    // and the step back to 1400 reads at once.
    int reads;
  } passes[] = {{0, false, 0, 0},   {500, true, 0, 1},   {1499, true, 1, 1},
                {1500, true, 1, 2}, {9000, false, 0, 2}, {1400, true, 1, 3}};
  for (const auto& pass : passes) {
    EXPECT_EQ(state.TakeAdlxEnrichment({}, pass.nowMs * kMs, pass.present).gpus.size(), pass.gpus) << pass.nowMs;
    ASSERT_TRUE(tests::Eventually([&] { return !state.IsReadInFlight(); }));
    EXPECT_EQ(client->reads, pass.reads) << pass.nowMs;
  }
}

}  // namespace
}  // namespace zorv::providers
