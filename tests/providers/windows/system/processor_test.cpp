/*
 * Feeds hand-built processor records, CPUID leaves and time counters to the processor parsers and
 * the utilization tracker, and checks the figures that come out. Core, Package and Cache each lay
 * out one record, and the tests chain them with Append into the buffer that the topology parsers
 * walk. The utilization tests share a fixture whose tracker lives through a whole test, so the
 * order of passes decides what it reports.
 */
#include <gtest/gtest.h>

#include "providers/windows/system/processor_facts.h"
#include "providers/windows/system/processor_topology.h"
#include "providers/windows/system/processor_utilization.h"
#include "tests/providers/windows/system/record_bytes.h"

namespace zorv::providers {
namespace {

using core::ProcessorClass;
using core::ReadingStatus;
using std::uint16_t, std::uint32_t, std::uint64_t, std::uint8_t;
using tests::RecordBytes;

// The zero fill leaves type 0 at offset 0. Offset 4 holds the record's own size, which leads to
// the next record, 30 the number of group masks, and 32 the first mask, with one bit per logical
// processor.
RecordBytes Core(uint64_t mask, uint8_t rank = 0) {
  return RecordBytes(48).Put<uint32_t>(4, 48).Put(9, rank).Put<uint16_t>(30, 1).Put(32, mask);
}
RecordBytes Package(uint16_t group, uint64_t mask) { return Core(mask).Put<uint32_t>(0, 3).Put(40, group); }
RecordBytes Cache(uint8_t level, uint32_t bytes) {
  return RecordBytes(56).Put<uint32_t>(0, 2).Put<uint32_t>(4, 56).Put(8, level).Put(12, bytes);
}

TEST(ProcessorTopology, CountsCoresAndCachesAndNumbersPackages) {
  RecordBytes records = Package(1, 0b1).Append(Package(0, 0b11)).Append(Core(0b11)).Append(Core(1));
  records.Append(Cache(1, 32)).Append(Cache(1, 48)).Append(Cache(3, 900)).Append(Cache(4, 5)).Append(Cache(0, 5));
  records.Append(RecordBytes(8).Put<uint32_t>(0, 4).Put<uint32_t>(4, 8));

  // Group 1's package record comes first, yet the package of group 0 gets number 0. The two level
  // 1 caches add up, 32 + 48 = 80, while levels 0 and 4 and the type 4 record count nowhere.
  const ProcessorTopologyReading topology = ParseProcessorTopology(records, {2, 1});
  EXPECT_EQ(std::tuple(topology.physicalCores, topology.packages, topology.l1Bytes, topology.l2Bytes, topology.l3Bytes),
            std::tuple(2, 2, 80, 0, 900));
  ASSERT_TRUE(topology.packageMap);
  EXPECT_EQ(topology.packageMap->processors,
            (std::vector<core::ProcessorPackageMap::Entry>{{0, 0, 0}, {0, 1, 0}, {1, 0, 1}}));

  // The map has to fit each group's count. {1, 2} and {3} also make three processors, so comparing
  // totals would not be enough.
  for (const ProcessorGroupCounts& other : {ProcessorGroupCounts{2, 2}, {1, 2}, {3}}) {
    const ProcessorTopologyReading mismatched = ParseProcessorTopology(records, other);
    EXPECT_TRUE(mismatched.ok);
    EXPECT_FALSE(mismatched.packageMap);
  }
  EXPECT_FALSE(BuildProcessorPackageMap({{{0, 0}, {0, 1}}, {{0, 1}}}));
  EXPECT_FALSE(BuildProcessorPackageMap({{{0, 0}}, {}}));
}

TEST(ProcessorTopology, OneMalformedRecordVoidsTheReading) {
  // In turn: a size of 0, which would never advance; 49 with 48 bytes left; no mask; two masks,
  // which need 32 + 2 * 16 = 64 bytes; a cache type in 48 bytes, not 56; too few bytes to hold a
  // size.
  const RecordBytes malformed[] = {Core(1).Put<uint32_t>(4, 0),  Core(1).Put<uint32_t>(4, 49),
                                   Core(1).Put<uint16_t>(30, 0), Core(1).Put<uint16_t>(30, 2),
                                   Core(1).Put<uint32_t>(0, 2),  RecordBytes(4)};
  for (const RecordBytes& record : malformed) {
    const ProcessorTopologyReading topology = ParseProcessorTopology(Core(1).Append(record), {1});
    EXPECT_FALSE(topology.ok);
    EXPECT_EQ(topology.physicalCores, 0u);
  }
  EXPECT_FALSE(ParseEfficiencyClasses(Core(1).Append(malformed[3])));
}

TEST(ProcessorTopology, OnlyTheFastestAndSlowestCoresGetAClass) {
  EXPECT_EQ(ParseEfficiencyClasses(Core(1, 1).Append(Core(2, 1))), ProcessorClassMap{});
  // Processor 2 has the middle rank, so it is left out of the map.
  EXPECT_EQ(ParseEfficiencyClasses(Core(0b11, 2).Append(Core(0b100, 1)).Append(Core(0b1000, 0))),
            (ProcessorClassMap{{{0, 0}, ProcessorClass::kPerformance},
                               {{0, 1}, ProcessorClass::kPerformance},
                               {{0, 3}, ProcessorClass::kEfficiency}}));
}

TEST(ProcessorFacts, TellsAGuestFromAHostUnderItsOwnMonitor) {
  constexpr uint32_t kHv1 = 0x31237648;
  // With bit 31 set, an interface other than kHv1 is enough for true; kHv1 also needs the
  // privileges. The fourth row holds privileges of 1, but its highest leaf stops short of
  // 0x40000003, so the answer stays open.
  const struct {
    uint32_t features, highestLeaf, interface, privileges;
    std::optional<bool> expected;
  } cases[] = {{0, 0, 0, 0, false},
               {1u << 31, 0x40000000, 0, 0, std::nullopt},
               {1u << 31, 0x40000001, 7, 0, true},
               {1u << 31, 0x40000002, kHv1, 1, std::nullopt},
               {1u << 31, 0x40000003, kHv1, 1, false},
               {1u << 31, 0x40000003, kHv1, 2, true}};
  for (const auto& test : cases) {
    const std::map<uint32_t, CpuidRegisters> leaves = {{1, {.ecx = test.features}},
                                                       {0x40000000, {.eax = test.highestLeaf}},
                                                       {0x40000001, {.eax = test.interface}},
                                                       {0x40000003, {.ebx = test.privileges}}};
    EXPECT_EQ(IsVirtualMachine([&](uint32_t leaf) { return leaves.at(leaf); }), test.expected) << &test - cases;
  }
}

TEST(ProcessorFacts, TheClockFallsBackFromCounterToAverageToBase) {
  // 150 percent of 1001 is 1501.5, which rounds to 1502.
  EXPECT_EQ(CurrentClockHz(1001, 150.0, 900), 1502u);
  for (const std::optional<double> useless : {std::optional<double>(), {0.0}, {1000.5}}) {
    EXPECT_EQ(CurrentClockHz(1000, useless, 900), 900u);
    EXPECT_EQ(CurrentClockHz(1000, useless, 0), 1000u);
  }
  EXPECT_EQ(CurrentClockHz(0, 150.0, 900), 900u);
}

class ProcessorUtilization : public testing::Test {
 protected:
  core::SystemSnapshot Pass(CpuTimeCounters system, const std::vector<CpuTimeCounters>& processors) {
    LogicalProcessorTimesReading reading{.ok = true};
    for (const CpuTimeCounters& times : processors) {
      reading.rows.push_back({.number = static_cast<uint16_t>(reading.rows.size()), .times = times});
    }
    core::SystemSnapshot snapshot;
    tracker_.Update(snapshot, {system, true}, reading, {}, 1);
    return snapshot;
  }

  ProcessorUtilizationTracker tracker_;
};

TEST_F(ProcessorUtilization, NeedsTwoPassesAndSumsTheRows) {
  const auto first = Pass({}, {{}, {}});
  EXPECT_EQ(first.cpuBusyPct.status, ReadingStatus::kPending);
  EXPECT_EQ(first.logicalProcessors.at(1).busyPct.status, ReadingStatus::kPending);

  // Kernel time includes idle time: row 0 spans 70 + 30 = 100, of which 50 is idle and 70 - 50 =
  // 20 is real kernel work. Both rows together give 50 of 200, or 25 percent; the system times
  // would have given 80.
  const auto second = Pass({1, 2, 3}, {{.idle = 50, .kernel = 70, .user = 30}, {.idle = 100, .kernel = 100}});
  EXPECT_EQ(second.logicalProcessors[0].busyPct.value, 50);
  EXPECT_EQ(second.logicalProcessors[0].kernelPct.value, 20);
  EXPECT_EQ(second.logicalProcessors[1].busyPct.status, ReadingStatus::kZero);
  EXPECT_EQ(second.cpuBusyPct.value, 25);
  EXPECT_EQ(second.cpuKernelPct.value, 10);

  tracker_.Reset();
  EXPECT_EQ(Pass({9, 90, 90}, {{60, 200, 200}, {200, 300, 0}}).cpuBusyPct.status, ReadingStatus::kPending);
}

TEST_F(ProcessorUtilization, FallsBackOnTheSystemTimesWhenARowCannotBeUsed) {
  Pass({}, {{}, {10, 10, 10}});
  // Row 1's user time falls from 10 to 9, so the total comes from the system times, where 25 idle
  // of 100 leaves 75.
  const auto backwards = Pass({25, 50, 50}, {{0, 10, 0}, {10, 20, 9}});
  EXPECT_EQ(backwards.logicalProcessors[0].busyPct.value, 100);
  EXPECT_EQ(backwards.logicalProcessors[1].busyPct.status, ReadingStatus::kPending);
  EXPECT_EQ(backwards.cpuBusyPct.value, 75);
  EXPECT_EQ(backwards.cpuBusyPct.provenance.source.View(), "windows.cpu");

  // A third row makes even row 0 pending, though its own counters only grew. The system times
  // gained 100 of kernel time, all of it idle, hence 0.
  const auto hot_added = Pass({125, 150, 50}, {{0, 20, 0}, {10, 30, 10}, {}});
  EXPECT_EQ(hot_added.logicalProcessors[0].busyPct.status, ReadingStatus::kPending);
  EXPECT_EQ(hot_added.cpuBusyPct.value, 0);
}

}  // namespace
}  // namespace zorv::providers
