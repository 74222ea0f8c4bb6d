/*
 * Builds process records, environment blocks and handle tables byte by byte and feeds them to
 * their parsers, so odd and broken input can be tried without a live process. Process records form
 * a chain, where each gives the offset to the next and 0 ends it. Pointers inside them are
 * absolute, and the parser gets the reply's supposed address to turn them into offsets. The
 * identity cache is tested here too, with time passed in as a number.
 */
#include "providers/windows/system/process_records.h"

#include <gtest/gtest.h>

#include "providers/windows/system/process_detail_records.h"
#include "providers/windows/system/process_identity_cache.h"
#include "tests/providers/windows/system/record_bytes.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;
using std::int64_t, std::uint16_t, std::uint32_t, std::uint64_t;
using tests::RecordBytes;

constexpr uint64_t kAddress = 0x10000;

// The smallest record that parses has 256 bytes, with the offset to the next one at 0 and the
// process id at 80.
RecordBytes Record(uint64_t pid, uint32_t next = 0) { return RecordBytes(256).Put(0, next).Put(80, pid); }

ProcessInventoryResult Parse(const RecordBytes& records) { return ParseProcessRecords(records, kAddress, {}, 1); }

TEST(ProcessRecords, ReadsEachFieldFromItsPlace) {
  RecordBytes record = Record(1200);
  record.Put<uint32_t>(4, 7).Put<int64_t>(32, 555).Put<int64_t>(40, 30).Put<int64_t>(48, 12).Put<int>(72, 8);
  // The name length is in bytes: five UTF-16 units make 10. The pointer leads to offset 256, right
  // behind the fixed fields.
  record.Put<uint16_t>(56, 10).Put(64, kAddress + 256).PutText(256, u"ž.exe");
  record.Put<uint64_t>(88, 44).Put<uint32_t>(96, 90).Put<uint32_t>(100, 2).Put<uint32_t>(128, 128);
  // Each field holds its own offset as its value, so a field read from the wrong place gives a
  // telling number.
  for (const uint64_t offset : {136, 144, 184, 200, 208, 216, 224, 232, 240, 248}) record.Put(offset, offset);

  const ProcessInventoryEntry entry = Parse(record).entries.at(0);
  const core::ProcessSnapshot& process = entry.snapshot;
  EXPECT_EQ(process.key, (core::ProcessKey{1200, 555}));
  EXPECT_EQ(process.name, "ž.exe");
  EXPECT_EQ(process.parentProcessId, 44u);
  EXPECT_EQ(process.sessionId, 2u);
  EXPECT_EQ(process.threadCount, 7u);
  EXPECT_EQ(process.basePriority.value, 8);
  // Times arrive in units of 100 ns: 30 becomes 3000 ns of user time and 12 becomes 1200 ns of
  // kernel time, together the 4200 ns of CPU time.
  EXPECT_EQ(std::tuple(entry.userTimeNs, entry.kernelTimeNs, entry.readTransferBytes, entry.writeTransferBytes),
            std::tuple(3000, 1200, 232, 240));
  const std::pair<const core::UnsignedReading&, uint64_t> expected[] = {
      {process.cpuTime, 4200},        {process.handleCount, 90},     {process.pageFaults, 128},
      {process.peakWorkingSet, 136},  {process.workingSet, 144},     {process.commitBytes, 184},
      {process.privateBytes, 200},    {process.readOperations, 208}, {process.writeOperations, 216},
      {process.otherOperations, 224}, {process.otherBytes, 248}};
  for (const auto& [reading, value] : expected) EXPECT_EQ(reading.value, value);
  EXPECT_EQ(process.gpuPercent.status, ReadingStatus::kUnsupported);
}

// A list from the previous read is filled from its start, so none of its old rows are left in it.
TEST(ProcessRecords, FillsTheListOfAnEarlierRead) {
  std::vector<ProcessInventoryEntry> earlier(3);
  earlier[0].snapshot.key.pid = 99;
  const ProcessInventoryResult result =
      ParseProcessRecords(Record(8, 256).Append(Record(12)), kAddress, {}, 1, std::move(earlier));
  ASSERT_EQ(result.entries.size(), 2u);
  EXPECT_EQ(result.entries[0].snapshot.key.pid, 8u);
  EXPECT_EQ(result.entries[1].snapshot.key.pid, 12u);
  // The new vector would need room for only two, so a capacity of three shows that the old storage
  // was reused.
  EXPECT_EQ(result.entries.capacity(), 3u);
}

TEST(ProcessRecords, ClampsTimesAndSkipsImpossibleIds) {
  // This id needs 33 bits, so the record is left out, but its offset is still followed to the next
  // one.
  RecordBytes records = Record(uint64_t{1} << 32, 256);
  // Negative values become 0. INT64_MAX times 100 does not fit in 64 bits, so the CPU time stops
  // at UINT64_MAX and does not wrap.
  records.Append(Record(8).Put<int64_t>(32, -1).Put(40, INT64_MAX).Put<int64_t>(48, -5).Put<int64_t>(232, -1));
  const ProcessInventoryResult result = Parse(records);
  ASSERT_EQ(result.entries.size(), 1u);
  EXPECT_EQ(result.entries[0].snapshot.key.startTime, 0u);
  EXPECT_EQ(result.entries[0].snapshot.cpuTime.value, UINT64_MAX);
  EXPECT_EQ(result.entries[0].kernelTimeNs, 0u);
  EXPECT_EQ(result.entries[0].readTransferBytes, 0u);
}

TEST(ProcessRecords, NamesAProcessItselfWhenTheNameIsOutOfBounds) {
  const struct {
    uint64_t pid, address;
    uint16_t bytes;
    const char* name;
  } cases[] = {{0, 0, 0, "System Idle Process"},    {4, 0, 0, "System"},
               {8, kAddress + 256, 8, "abcd"},      {8, kAddress + 256, 7, "Process 8"},
               {8, kAddress + 257, 4, "Process 8"}, {8, kAddress + 256, 10, "Process 8"},
               {8, kAddress - 2, 4, "Process 8"},   {8, UINT64_MAX - 1, 4, "Process 8"}};
  for (const auto& test : cases) {
    const RecordBytes record = Record(test.pid).Put(56, test.bytes).Put(64, test.address).PutText(256, u"abcd");
    EXPECT_EQ(Parse(record).entries.at(0).snapshot.name, test.name) << test.address << " " << test.bytes;
  }
}

TEST(ProcessRecords, ABrokenChainGivesNoEntriesAtAll) {
  const std::pair<uint32_t, std::string> cases[] = {
      {255, "an invalid record offset"}, {1000, "an invalid record offset"}, {400, "a truncated record"}};
  for (const auto& [next, what] : cases) {
    const ProcessInventoryResult result = Parse(Record(8, next).Append(RecordBytes(300)));
    EXPECT_FALSE(result.usable);
    EXPECT_TRUE(result.entries.empty());
    EXPECT_EQ(result.error, 13);
    EXPECT_EQ(result.note, "SystemProcessInformation returned " + what);
  }
}

// Wine packs each record, its name right behind it, at whatever even offset that leaves.
TEST(ProcessRecords, ReadsRecordsAtAnyOffsetInsideTheReply) {
  constexpr int64_t kUnfilled = 0x5555'5555'5555'5555;
  // 256 bytes and a 6-byte name put the second record at 262, so its start time lies at 294, which
  // is not a multiple of 8. Fields therefore have to be read without relying on alignment.
  RecordBytes records = Record(8, 262).Put<int64_t>(32, 70).Put<uint16_t>(56, 6).Put(64, kAddress + 256);
  records.PutText(256, u"one");
  records.Append(Record(12, 258).Put<uint32_t>(4, 3).Put<int64_t>(32, 90).Put<int64_t>(40, 5));
  // These offsets count from the start of the whole reply, because the second record is already
  // appended at 262.
  records.Put<uint16_t>(262 + 56, 2).Put(262 + 64, kAddress + 262 + 256).PutText(262 + 256, u"t");
  records.Append(Record(16).Put<int64_t>(32, kUnfilled));

  const ProcessInventoryResult result = Parse(records);
  ASSERT_TRUE(result.usable) << result.note;
  ASSERT_EQ(result.entries.size(), 2u) << "a process still starting is left out";
  const core::ProcessSnapshot &first = result.entries[0].snapshot, &second = result.entries[1].snapshot;
  EXPECT_EQ(std::tuple(first.key.pid, first.key.startTime, first.name), std::tuple(8u, 70u, "one"));
  EXPECT_EQ(std::tuple(second.key.pid, second.key.startTime, second.name), std::tuple(12u, 90u, "t"));
  EXPECT_EQ(second.threadCount, 3u);
  EXPECT_EQ(second.userTime.value, 500u);
}

TEST(ProcessRecords, RefusesMoreRecordsThanTheLimit) {
  RecordBytes records(256 * (kMaximumProcessRecords + 1));
  // Links the first `kMaximumProcessRecords` records to their successors, so the chain is exactly
  // one longer than allowed. Error 234 is ERROR_MORE_DATA.
  for (std::size_t i = 0; i < kMaximumProcessRecords; ++i) records.Put<uint32_t>(256 * i, 256);
  EXPECT_EQ(Parse(records).error, 234);
}

using TextFact = CachedFact<std::string>;

TEST(ProcessIdentityCache, KeepsARefusalButRetriesAFailureAfterThirtySeconds) {
  constexpr int64_t kThirtySeconds = 30 * core::kNsPerSecond;
  EXPECT_FALSE(TextFact{}.IsUsable(0));
  EXPECT_TRUE(TextFact::Missing(ReadingStatus::kAccessDenied, 5).IsUsable(100 * kThirtySeconds));
  // The failure was noted at 5, so it holds through 30 s + 4 and is due for a retry at exactly 30
  // s + 5. A refusal holds far longer.
  EXPECT_TRUE(TextFact::Missing(ReadingStatus::kFailed, 5).IsUsable(kThirtySeconds + 4));
  EXPECT_FALSE(TextFact::Missing(ReadingStatus::kFailed, 5).IsUsable(kThirtySeconds + 5));
}

TEST(ProcessIdentityCache, StaysWithinItsBudgetAndForgetsEndedProcesses) {
  ProcessIdentityCache cache;
  const auto knows = [&](core::ProcessKey key) { return cache.LookupProcessCacheEntry(key).imagePath.IsKnown(); };
  const ProcessCacheEntry large{TextFact::Known(std::string(12 << 20, 'x'))};
  // Two entries of 12 MiB fit the budget and three do not, so storing 10 pushes out 20. Process 30
  // is stored twice and must be counted once, or the extra 12 MiB would push it out too.
  for (const uint32_t pid : {20, 30, 30, 10}) cache.StoreProcessCacheEntry({pid, 1}, large);
  EXPECT_TRUE(knows({10, 1})) << "the entry just stored is never the one to go";
  EXPECT_FALSE(knows({20, 1}));
  EXPECT_TRUE(knows({30, 1}));

  ProcessInventoryResult inventory;
  // Process 10 is listed with another start time, so the cached {10, 1} belongs to a process that
  // has ended.
  inventory.entries = {{{.key = {30, 1}}}, {{.key = {10, 2}}}};
  cache.PruneProcessCache(inventory);
  EXPECT_FALSE(knows({10, 1}));
  cache.StoreProcessCacheEntry({40, 1}, large);
  EXPECT_TRUE(knows({30, 1})) << "the pruned entry's bytes are free again";

  // Stores 4097 names, one more than fit, so only the oldest, 10000, has to go.
  for (int i = 0; i <= 4096; ++i) cache.StoreSidName(std::to_string(10'000 + i), TextFact::Known("user"));
  EXPECT_FALSE(cache.LookupSidName("10000").IsKnown());
  EXPECT_EQ(cache.LookupSidName("10001").value, "user");
}

// Memory in which only `pages` whole pages from kAddress are mapped, and `block` ends where they do.
auto EnvironmentAtEndOfMemory(std::u16string_view block, std::size_t pages) {
  // A UTF-16 unit takes two bytes, so this places the last unit of the block directly before the
  // unmapped memory.
  const std::size_t start = pages * 4096 - block.size() * 2;
  const RecordBytes memory = RecordBytes().PutText(start, block);
  // A piece that is only partly mapped gives nothing at all, so a reader that asks across the end
  // of the last page loses the variables before it.
  const auto read = [&](uint64_t address, std::span<std::byte> piece) {
    const auto mapped = core::SliceAt(memory, address - kAddress, piece.size());
    if (mapped) std::ranges::copy(*mapped, piece.begin());
    return mapped.has_value();
  };
  return ReadEnvironmentBlock(read, kAddress + start);
}

TEST(EnvironmentBlock, KeepsTheVariablesJustBeforeUnmappedMemory) {
  using namespace std::literals;
  using Entries = std::vector<std::string>;
  // The block has 2511 units or 5022 bytes, more than one page, so the first variable is put
  // together from more than one read. The `s` suffix keeps the zeros inside the literal.
  const std::u16string block = u"A=" + std::u16string(2500, u'a') + u"\0LAST=é\0\0"s;
  EXPECT_EQ(EnvironmentAtEndOfMemory(block, 2), (Entries{"A=" + std::string(2500, 'a'), "LAST=é"}));
  // The second variable has no closing zero before memory ends, so it is dropped and not returned
  // cut short.
  EXPECT_EQ(EnvironmentAtEndOfMemory(u"A=1\0B=cut"sv, 1), Entries{"A=1"});
  EXPECT_EQ(EnvironmentAtEndOfMemory(u"\0\0"sv, 1), Entries{});
  // Nothing could be read, which is told apart from the empty list of a block that was read but
  // holds no variables.
  EXPECT_EQ(ReadEnvironmentBlock([](uint64_t, std::span<std::byte>) { return false; }, kAddress), std::nullopt);
}

TEST(EnvironmentBlock, StopsAnEndlessBlockAtOneMebibyte) {
  std::size_t total = 0;
  const auto endless = [&](uint64_t, std::span<std::byte> piece) {
    std::ranges::fill(piece, std::byte{'x'});
    total += piece.size();
    return true;
  };
  // Starts 10 bytes into a page, so the last piece must be shortened for the total to come to
  // exactly 1 MiB.
  ReadEnvironmentBlock(endless, kAddress + 10);
  EXPECT_EQ(total, 1u << 20);
}

TEST(HandleTable, ListsOneProcessAndDistrustsTheCount) {
  // The header claims far more entries than follow, so the walk must end with the bytes present;
  // multiplying that count by the entry size would overflow.
  RecordBytes table = RecordBytes(16).Put(0, UINT64_MAX);
  for (const auto [pid, value] : {std::pair<uint64_t, uint64_t>{8, 4}, {12, 8}, {8, 16}}) {
    table.Append(RecordBytes(40).Put(8, pid).Put(16, value));
  }
  EXPECT_EQ(HandleValuesOfProcess(table, 8), (std::vector<uint64_t>{4, 16}));
  // A count below the real number is obeyed: only the first two entries are looked at, so handle
  // 16 in the third is missing.
  EXPECT_EQ(HandleValuesOfProcess(table.Put<uint64_t>(0, 2), 8), std::vector<uint64_t>{4});
}

}  // namespace
}  // namespace zorv::providers
