/*
 * Checks the model's readings, keys and small helpers, mostly with values at the edge of their
 * range. The reading tests cover how a status is chosen, when a reading still counts as current
 * and how it goes stale. The ForEachReading tests compare visited bytes with record layouts, so
 * adding or moving a field can make them fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "core/model/byte_reader.h"
#include "core/model/for_each_reading.h"
#include "core/model/lowercase.h"
#include "core/model/permutation.h"
#include "core/model/printf.h"
#include "core/model/saturating.h"

namespace zorv::core {
namespace {

using enum ReadingStatus;

TEST(Reading, TheStatusFollowsTheValue) {
  EXPECT_EQ(MakeMetricReadingFromDouble(0.5, {}), (MetricReading{0.5, {}, kValue}));
  EXPECT_EQ(MakeMetricReadingFromDouble(-0.0, {}), (MetricReading{0, {}, kZero}));
  EXPECT_EQ(MakeMetricReadingFromText("", {}), (TextReading{"", {}, kZero}));
  // With this function the status is kStale even for zero, but a number that is not finite still
  // gives kFailed.
  EXPECT_EQ(MakeMetricReadingWithProvenance(0, {}), (MetricReading{0, {}, kStale}));
  for (const double nonsense : {NAN, INFINITY, -INFINITY}) {
    EXPECT_EQ(MakeMetricReadingFromDouble(nonsense, {}), MetricReading{.status = kFailed});
    EXPECT_EQ(MakeMetricReadingWithProvenance(nonsense, {}), MetricReading{.status = kFailed});
  }
}

// The status shares its bytes with the provenance's padding.
TEST(Reading, AssigningAProvenanceLeavesTheStatusAlone) {
  MetricReading reading{1, {}, kStale};
  // The source reading has status kZero, so a copy that also wrote the padding would change the
  // kStale seen below.
  reading.provenance = MakeMetricReadingFromDouble(0, {"other", 3}).provenance;
  EXPECT_EQ(reading.status, kStale);
}

TEST(Reading, IsCurrentOnlyForItsOwnSampleOrTheSpanItCovers) {
  // The reading belongs to sample 7, taken at 1000 and covering 100. Sample 7 matches whatever the
  // time, and so does sample 0. Sample 8 is served up to 1000 + 100 = 1100, and time 999 lies
  // before the reading.
  MetricReading reading = MakeMetricReadingFromDouble(5, {"a", 7, 1000, 100});
  EXPECT_EQ(CurrentReadingNumber(reading, 7, 0), 5);
  EXPECT_EQ(CurrentReadingNumber(reading, 0, 0), 5);
  EXPECT_EQ(CurrentReadingNumber(reading, 8, 1100), 5);
  EXPECT_EQ(CurrentReadingNumber(reading, 8, 1101), std::nullopt);
  EXPECT_EQ(CurrentReadingNumber(reading, 6, 999), std::nullopt);
  reading.MarkStale();
  EXPECT_EQ(CurrentReadingNumber(reading, 7, 0), std::nullopt);
  EXPECT_EQ(ReadingNumber(reading), 5);
}

// The bytes of a record that are not among its listed readings.
template <typename Record>
std::size_t UnlistedBytes() {
  Record record;
  std::set<const void*> seen;
  // Starts from the whole record and takes off the size of each visited reading, so padding and
  // plain fields remain. The set catches a reading listed twice, which would be subtracted twice.
  std::size_t unlisted = sizeof(Record);
  ForEachReading(record, [&](const auto& reading, ReadingRule) {
    EXPECT_TRUE(seen.insert(&reading).second);
    unlisted -= sizeof(reading);
  });
  return unlisted;
}

TEST(ForEachReading, LeavesNoReadingOut) {
  EXPECT_EQ(UnlistedBytes<CpuDetails>(), 0u);
  EXPECT_EQ(UnlistedBytes<MemoryDetails>(), 0u);
  // Plain fields stand ahead of the first reading, so its offset is the expected remainder;
  // engines comes later without being listed and is added. A reading missing from the list would
  // raise the count.
  EXPECT_EQ(UnlistedBytes<DeviceSnapshot>(),
            offsetof(DeviceSnapshot, utilizationPct) + sizeof(decltype(DeviceSnapshot::engines)));
  EXPECT_EQ(UnlistedBytes<ProcessSnapshot>(), offsetof(ProcessSnapshot, cpuPercent));
  EXPECT_EQ(UnlistedBytes<SessionSnapshot>(), offsetof(SessionSnapshot, cpuPercent));
  EXPECT_EQ(UnlistedBytes<AppHistorySnapshot>(), offsetof(AppHistorySnapshot, foregroundCycles));
  EXPECT_EQ(UnlistedBytes<InstalledAppSnapshot>(), offsetof(InstalledAppSnapshot, displayVersion));

  const SystemSnapshot s;
  const auto distance = [](const void* from, const void* to) {
    return static_cast<const char*>(to) - static_cast<const char*>(from);
  };
  // Readings run from lastShutdownReason up to processes, except logicalProcessors, whose bytes
  // are added back.
  EXPECT_EQ(UnlistedBytes<SystemSnapshot>(),
            sizeof(s) - distance(&s.lastShutdownReason, &s.processes) + sizeof(decltype(s.logicalProcessors)));
}

TEST(ForEachReading, OnlyValuesGoStale) {
  ProcessSnapshot row{
      .cpuPercent = {0, {}, kZero}, .handleCount = {.status = kAccessDenied}, .priority = {5, {}, kValue}};
  MarkReadingsStale(row);
  EXPECT_EQ(std::tuple(row.cpuPercent.status, row.priority.status, row.handleCount.status),
            std::tuple(kStale, kStale, kAccessDenied));
}

TEST(ProcessKey, IsItsIdAndStartTimeAlone) {
  // The third field takes no part in equality, so it must stay out of the hash too: equal keys
  // have to hash alike.
  constexpr ProcessKey kPlain = {5, 1}, kDiscriminated = {5, 1, 9};
  EXPECT_EQ(kPlain, kDiscriminated);
  EXPECT_EQ(HashProcessKey(kPlain), HashProcessKey(kDiscriminated));
  EXPECT_LT(kPlain, (ProcessKey{5, 2}));
  EXPECT_GT(kPlain, (ProcessKey{4, 9}));
  EXPECT_EQ(HashProcessKey({}), 0xa8c7f832281a39c5);
}

TEST(ByteReader, NeverReadsPastTheEnd) {
  const std::byte bytes[] = {std::byte{1}, std::byte{2}, std::byte{3}};
  EXPECT_EQ(ReadAt<std::uint16_t>(bytes, 1), 0x0302);
  EXPECT_FALSE(ReadAt<std::uint16_t>(bytes, 2));
  // Offset plus size would wrap here, SIZE_MAX + 2 giving 1, and seem to fit in three bytes.
  EXPECT_FALSE(ReadAt<std::uint16_t>(bytes, SIZE_MAX));
  EXPECT_FALSE(SliceAt(bytes, 2, SIZE_MAX));
}

// Cycles shorter and longer than the distance at which the items ahead are fetched, and items that stay.
TEST(ArrangeInOrder, PutsEachItemWhereTheOrderSays) {
  std::vector<std::size_t> shuffled(1000);
  std::iota(shuffled.begin(), shuffled.end(), 0);
  // Swapping with an index no greater than i keeps this a permutation, and the fixed formula makes
  // it the same on every run.
  for (std::size_t i = 0; i < shuffled.size(); ++i) std::swap(shuffled[i], shuffled[(i * 7919 + 13) % (i + 1)]);
  const std::vector<std::vector<std::size_t>> orders = {
      {}, {0}, {1, 0}, {0, 2, 1, 3}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, shuffled};
  for (const std::vector<std::size_t>& order : orders) {
    std::vector<std::string> items, expected;
    for (std::size_t i = 0; i < order.size(); ++i) items.push_back("item " + std::to_string(i) + std::string(20, 'x'));
    // The order names sources: position i receives the item that stood at order[i]. This is worked
    // out first because the items are rearranged in place.
    for (const std::size_t from : order) expected.push_back(items[from]);
    ArrangeInOrder(items, order);
    EXPECT_EQ(items, expected) << order.size();
  }
}

TEST(Saturating, SticksAtTheLargestValue) {
  EXPECT_EQ(SaturatingAdd(UINT64_MAX - 1, 2), UINT64_MAX);
  // The product is 2^64, which would wrap to 0.
  EXPECT_EQ(SaturatingMultiply(1ull << 32, 1ull << 32), UINT64_MAX);
  EXPECT_EQ(SaturatingMultiply(UINT64_MAX, 0), 0u);
}

TEST(Text, PrintfHandlesAnyLength) {
  // With the terminating NUL, 127 characters take 128 bytes and 128 take one more.
  for (const std::size_t length : {0, 127, 128, 5000}) {
    const std::string text(length, 'x');
    EXPECT_EQ(Printf("%s", text.c_str()), text);
  }
}

TEST(Text, LowercasingLeavesAllButAsciiLettersAlone) { EXPECT_EQ(LowercaseString("@AZ[\xC3\x89"), "@az[\xC3\x89"); }

}  // namespace
}  // namespace zorv::core
