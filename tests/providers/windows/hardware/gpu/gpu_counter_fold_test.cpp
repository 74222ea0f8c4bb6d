/*
 * Checks the parsing of GPU counter instance names and the fold that turns many such counters into
 * figures for each adapter. Values are added one instance at a time, and Finish hands over the
 * sums and leaves the fold empty for the next pass. Within an engine loads are summed, while
 * across engines the busiest one counts, both for an adapter and for a process.
 */
#include "providers/windows/hardware/gpu/gpu_counter_fold.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::providers {
namespace {

TEST(GpuCounterNames, AreParsedStrictly) {
  // Takes the largest 32-bit process id and hex digits of either case. The two LUID halves join as
  // 0x1 and 0x0000D1F3 into 0x10000D1F3, and the type is all the rest, underscore included.
  const auto instance = ParseGpuEngineInstance(L"pid_4294967295_luid_0x1_0x0000D1f3_phys_2_eng_13_engtype_Compute_0");
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->processId, 4294967295U);
  EXPECT_EQ(instance->luid, 0x10000D1F3U);
  EXPECT_EQ(instance->physicalAdapter, 2U);
  EXPECT_EQ(instance->engineIndex, 13U);
  EXPECT_TRUE(instance->engineType == L"Compute_0");

  // In order: a process id beyond 32 bits, nine hex digits, a missing 0x, swapped parts, an empty
  // number, a letter for a digit, and no type.
  const wchar_t* const bad[] = {L"pid_4294967296_luid_0x0_0x1_phys_0_eng_0_engtype_3D",
                                L"pid_1_luid_0x000000000_0x1_phys_0_eng_0_engtype_3D",
                                L"pid_1_luid_0x0_1_phys_0_eng_0_engtype_3D",
                                L"pid_1_luid_0x0_0x1_eng_0_phys_0_engtype_3D",
                                L"pid__luid_0x0_0x1_phys_0_eng_0_engtype_3D",
                                L"pid_1_luid_0x0_0x1_phys_a_eng_0_engtype_3D",
                                L"pid_1_luid_0x0_0x1_phys_0_eng_0"};
  for (std::size_t i = 0; i < std::size(bad); ++i) EXPECT_FALSE(ParseGpuEngineInstance(bad[i])) << i;
}

TEST(GpuCounterFold, SumsWithinAnEngineAndTakesTheBusiest) {
  GpuCounterFold fold;
  fold.AddEngineUtilization(L"pid_1_luid_0x0_0x1_phys_0_eng_0_engtype_3D", 30);
  fold.AddEngineUtilization(L"pid_2_luid_0x0_0x1_phys_0_eng_0_engtype_3D", 70);
  fold.AddEngineUtilization(L"pid_1_luid_0x0_0x1_phys_0_eng_1_engtype_VideoDecode", 45);
  fold.AddEngineUtilization(L"pid_1_luid_0x0_0x1_phys_0_eng_0_engtype_3d", 20);
  fold.AddEngineUtilization(L"pid_3_luid_0x0_0x1_phys_0_eng_0_engtype_3D", 0);
  fold.AddEngineUtilization(L"pid_4_luid_0x0_0x1_phys_0_eng_0_engtype_3D", std::nan(""));
  fold.AddEngineUtilization(L"pid_1_luid_0x0_0x2_phys_0_eng_0_engtype_", 12);
  // Only 1000 and 24 are counted, giving 1024; the negative and the absurdly large value are left
  // out.
  for (const double bytes : {1000.0, 24.0, -5.0, 1e300}) fold.AddDedicatedUsage(L"luid_0x0_0x3_phys_0", bytes);
  const GpuCounterSamples adapters = fold.Finish();

  const GpuCounterSample& busy = adapters.at(1);
  // Engine 0 adds up to 30 + 70 + 20 = 120, which is capped at 100.
  EXPECT_EQ(busy.utilizationPct, 100);
  EXPECT_EQ(busy.videoDecodePct, 45);
  EXPECT_FALSE(busy.videoEncodePct);
  EXPECT_EQ(busy.enginePct.size(), 2U);
  // Process 1 has 30 + 20 on engine 0 and 45 on engine 1, and the larger sum counts. An idle
  // process stays with 0, while process 4, whose value is not a number, is absent.
  EXPECT_EQ(busy.processPct, (std::map<std::uint32_t, double>{{1, 50}, {2, 70}, {3, 0}}));
  EXPECT_EQ(adapters.at(2).utilizationPct, 12);
  // An empty type still counts towards the load but gets no engine entry.
  EXPECT_TRUE(adapters.at(2).enginePct.empty());
  EXPECT_EQ(adapters.at(3).dedicatedBytes, 1024U);
  EXPECT_FALSE(adapters.at(3).utilizationPct);
  EXPECT_TRUE(fold.Finish().empty());
}

// Another adapter, physical adapter or type may follow at the same engine index, and the fold is used pass after pass.
TEST(GpuCounterFold, KeepsApartWhatSharesAProcessOrAnEngineIndex) {
  GpuCounterFold fold;
  // The second round yields the same figures only if the first left nothing behind.
  for (int pass = 0; pass < 2; ++pass) {
    fold.AddEngineUtilization(L"pid_7_luid_0x0_0x1_phys_0_eng_0_engtype_3D", 10);
    fold.AddEngineUtilization(L"pid_7_luid_0x0_0x2_phys_0_eng_0_engtype_3D", 20);
    fold.AddEngineUtilization(L"pid_7_luid_0x0_0x2_phys_1_eng_0_engtype_3D", 5);
    fold.AddEngineUtilization(L"pid_7_luid_0x0_0x2_phys_0_eng_0_engtype_Copy", 7);
    // Index 64 must not fall together with index 0, as it would if indexes wrapped at 64.
    fold.AddEngineUtilization(L"pid_7_luid_0x0_0x2_phys_0_eng_64_engtype_3D", 3);
    // Returns to an engine seen three instances earlier, so comparing with the previous instance
    // alone would not be enough.
    fold.AddEngineUtilization(L"pid_7_luid_0x0_0x2_phys_0_eng_0_engtype_3D", 1);
    const GpuCounterSamples adapters = fold.Finish();
    ASSERT_EQ(adapters.size(), 2U);
    EXPECT_EQ(adapters.at(1).processPct, (std::map<std::uint32_t, double>{{7, 10}}));
    const GpuCounterSample& second = adapters.at(2);
    // A process's share is by engine, whatever type each instance names.
    EXPECT_EQ(second.processPct, (std::map<std::uint32_t, double>{{7, 28}}));
    EXPECT_EQ(second.enginePct,
              (std::map<GpuEngineId, double>{
                  {{0, 0, L"3d"}, 21}, {{0, 0, L"copy"}, 7}, {{0, 64, L"3d"}, 3}, {{1, 0, L"3d"}, 5}}));
  }
}

}  // namespace
}  // namespace zorv::providers
