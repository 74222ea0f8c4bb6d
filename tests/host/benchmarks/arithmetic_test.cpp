/*
 * Checks the arithmetic behind the benchmarks with hand-worked numbers: the processor kernel, the
 * score, the gauge with its dial, and the transfer rates. Scores are ratios against a fixed
 * reference, so the kernel's result is pinned along with them. The gauge and TransferRate keep
 * state between calls, and their tests depend on the order in which values and times are fed in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/benchmarks/benchmark_gauge.h"
#include "host/benchmarks/benchmark_score.h"
#include "host/benchmarks/engines/cpu_kernel.h"
#include "host/benchmarks/engines/transfer_rate.h"

namespace zorv::host {
namespace {

TEST(CpuKernel, IsTheWorkThatTheReferenceMachineDid) { EXPECT_EQ(CpuMixBlock(1), 0xa4c81c0a1a51e6d4U); }

TEST(BenchmarkScore, IsTheMeanOfCappedRatios) {
  const auto score = [](const BenchmarkSextet& results) {
    return ComputeBenchmarkScore(BenchmarkScoreRatios(results));
  };
  EXPECT_EQ(score(kBenchmarkScoreReference), 100);
  // Each ratio is capped at 3, so six huge results give 300.
  EXPECT_EQ(score({1e9, 1e9, 1e9, 1e9, 1e9, 1e9}), 300);
  // 33 is two ratios of about 1 and four of 0, or 2/6. An infinite result counted at the cap of 3
  // would already give 50.
  EXPECT_EQ(score({7093, 192504, NAN, -5, INFINITY, 0}), 33);
}

TEST(BenchmarkScore, ARatioTakesSixCharacters) {
  // 9.99996 rounds up to 10 and gives up a decimal to stay at six characters. 999999.5 would round
  // to seven digits, so it becomes ">99999".
  const std::pair<double, const char*> cases[] = {{0.3456789, "0.3457"}, {9.99996, "10.000"},  {2500, "2500.0"},
                                                  {999999.4, "999999"},  {999999.5, ">99999"}, {-1, "0.0000"},
                                                  {NAN, "0.0000"}};
  for (const auto& [ratio, text] : cases) EXPECT_EQ(FormatBenchmarkScore(ratio), text);
}

TEST(BenchmarkGauge, ItsScaleGrowsWithThePeakAndNeverShrinks) {
  // Scales are the base times 1, 2, 5, 10 and so on: 7093 / 900 is about 7.9, which needs 10 and
  // gives 9000, and 30 / 0.9 is about 33, which needs 50 and gives 45.
  const struct {
    double base, value, scale;
  } cases[] = {{900, 1250, 1800}, {900, 0, 900},   {900, NAN, 900}, {900, 7093, 9000},
               {0.9, 0, 0.9},     {0.09, 0, 0.09}, {0.9, 30, 45}};
  for (const auto& [base, value, scale] : cases) {
    BenchmarkGauge gauge(base, base > 1);
    gauge.SetValue(value);
    // Falling back to zero must leave the scale where the peak put it.
    gauge.SetValue(0);
    EXPECT_DOUBLE_EQ(gauge.TargetScale(), scale) << value;
  }
}

TEST(BenchmarkGauge, APinnedNeedleComesToRest) {
  BenchmarkGauge gauge(900, true);
  gauge.SetValue(45'000);
  gauge.Advance(5);
  // One five-second step moves the shown scale by only a quarter of a decade, from 900 to about
  // 1600, so a stalled frame causes no jump.
  EXPECT_NEAR(gauge.DisplayedScale(), 900 * std::pow(10, 0.25), 0.01);
  for (int frame = 0; frame < 180; ++frame) gauge.Advance(1.0 / 60);
  EXPECT_TRUE(gauge.IsSettled());
  EXPECT_DOUBLE_EQ(gauge.NeedleDegrees(), 270);
}

TEST(DialScale, HasRoundTicksAndLabels) {
  const auto labels = [](double scale, bool integer) {
    std::wstring texts;
    for (const DialTick& tick : DialTicks(scale)) {
      if (tick.labelled) texts += FormatGaugeValue(tick.value, integer) + L' ';
    }
    return texts;
  };
  // 37 ticks are one for every 25 units from 0 to 900, with both ends counted.
  EXPECT_EQ(DialTicks(900).size(), 37U);
  EXPECT_EQ(labels(900, true), L"0 200 400 600 800 ");
  EXPECT_EQ(labels(0.9, false), L"0 0.2 0.4 0.6 0.8 ");
  EXPECT_EQ(labels(INFINITY, false), labels(1, false));
}

TEST(TransferRate, IgnoresTheWarmUpAndABriefDip) {
  TransferRate rate;
  rate.RecordTransferProgress(50'000'000, 0.1);
  // The steady part runs at 1000 / 0.101, about 9901 bytes a second. The last ten steps, about one
  // second, bring almost nothing and must not lower the result.
  for (int step = 2; step <= 100; ++step) rate.RecordTransferProgress(step > 90 ? 10 : 1000, step * 0.101);
  EXPECT_NEAR(rate.Result(), 1000 / 0.101, 1);
}

TEST(TransferRate, ABurstIsNotTakenForTheRateOfTheLine) {
  TransferRate rate;
  // Each pair brings 2000 bytes every two seconds, so the line does 1000 a second, although 1000
  // bytes within 0.2 seconds looks like 5000.
  for (const double seconds : {2.0, 2.2, 4.0, 4.2, 6.0, 6.2}) rate.RecordTransferProgress(1000, seconds);
  EXPECT_NEAR(rate.Result(), 1000, 1);

  std::vector<ConfirmedStream> streams = {{{0, 2, 100}, {2, 5, 3000}}, {{0, 4, 2000}}};
  // 3000 bytes over three seconds plus 2000 over four make 1000 + 500. The slow first span of the
  // first stream does not count against it.
  EXPECT_EQ(ConfirmedUploadRate(streams), 1500);
  streams.emplace_back();
  // One stream with nothing confirmed leaves the whole rate unknown, not merely smaller.
  EXPECT_EQ(ConfirmedUploadRate(streams), std::nullopt);
}

TEST(TransferRate, RequestsGrowWithinTheirLimits) {
  // A slow line gets the floor of 64,000. At 5e6 the size is twice the rate, 10,000,000, and at
  // 1e10 the last argument caps it.
  EXPECT_EQ(NextRequestSize(2'000'000, 100, 9, 50'000'000), 64'000U);
  EXPECT_EQ(NextRequestSize(2'000'000, 5e6, 9, 50'000'000), 10'000'000U);
  EXPECT_EQ(NextRequestSize(2'000'000, 5e6, 0.5, 50'000'000), 2'000'000U);
  EXPECT_EQ(NextRequestSize(2'000'000, 1e10, 9, 50'000'000), 50'000'000U);
}

}  // namespace
}  // namespace zorv::host
