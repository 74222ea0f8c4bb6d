/*
 * Fills small in-memory SRUM tables, runs the usage reader over them and checks the app rows,
 * notes and package activity that come out. The fixture holds the fake tables and a stop source
 * that is handed to the reads made through it. A test has to set up the id map and the usage
 * tables before it reads, because a row counts only through the name that the map gives its id.
 * The last tests call the value helpers directly, with no tables, to pin down how id blobs, dates
 * and package names are converted.
 */
#include "providers/windows/inventory/srum_usage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "providers/windows/inventory/srum_schema_text.h"
#include "providers/windows/inventory/srum_values.h"
#include "tests/support/fake_srum_tables.h"

namespace zorv::providers {
namespace {

using namespace std::string_literals;
using core::ReadingStatus;
using tests::NumberCell;

// The OLE date of 1 January 1970, so kEpochDay + n should come back as n * kDayNs.
constexpr double kEpochDay = 25'569;
constexpr std::uint64_t kDayNs = 86'400 * core::kNsPerSecond;

class SrumUsageTest : public testing::Test {
 protected:
  void Name(int id, std::u16string_view identity) {
    database_.Ids().rows.push_back({NumberCell(id), tests::TextCell(identity)});
  }
  // Cells go in the order id, date, first counter, second counter. The counters are foreground and
  // background cycles in the resource table, but sent and received bytes in the network table.
  static void Use(tests::FakeSrumTable& table, int id, int day, std::uint64_t first, std::uint32_t second) {
    table.rows.push_back({NumberCell(id), NumberCell(kEpochDay + day), NumberCell(first), NumberCell(second)});
  }
  AppHistoryResult Read() { return ReadSrumUsage(database_, {}, {.stopToken = stop_.get_token()}); }

  tests::FakeSrumTables database_;
  std::stop_source stop_;
};

// Ids 1 to 3 differ only in folder or letter case and fold into one row: foreground 2^40 + 20 +
// 300, background 1 + 2 + 4 = 7, first seen on day 2 (id 2) and last on day 9 (id 3). The 2^40
// would be lost in a 32-bit sum.
TEST_F(SrumUsageTest, MergesFoldersSpellingsAndTheApplicationsOfAPackage) {
  Name(1, uR"(\Device\V1\a\tool.exe)");
  Name(1, u"a second name for the same id");
  Name(2, uR"(\Device\V1\A\TOOL.EXE)");
  Name(3, uR"(\Device\V1\b\tool.exe)");
  Name(4, u"Vendor.Notes_8wek!App");
  Name(5, u"Vendor.Notes_8wek!Helper");
  Use(database_.Resources(), 1, 5, 1ULL << 40, 1);
  Use(database_.Resources(), 2, 2, 20, 2);
  Use(database_.Resources(), 3, 9, 300, 4);
  Use(database_.Resources(), 77, 1, 4000, 8);  // not in the id map
  Use(database_.Network(), 1, 3, 50, 60);
  Use(database_.Network(), 4, 7, 1, 0);
  Use(database_.Network(), 5, 4, 2, 0);

  const AppHistoryResult result = Read();
  EXPECT_EQ(result.availability, AppHistoryAvailability::kOk);
  ASSERT_EQ(result.rows.size(), 2U);
  const auto& tool = result.rows[0];
  EXPECT_EQ(tool.displayName, "tool.exe");
  EXPECT_EQ(tool.foregroundCycles.value, (1ULL << 40) + 320);
  EXPECT_EQ(tool.backgroundCycles.value, 7U);
  EXPECT_EQ(tool.bytesSent.value, 50U);
  EXPECT_EQ(tool.bytesReceived.value, 60U);
  EXPECT_EQ(tool.trackedSince.value, 2 * kDayNs);
  EXPECT_EQ(tool.lastRecorded.value, 9 * kDayNs);
  EXPECT_EQ(result.rows[1].appIdentity, "Vendor.Notes");
  EXPECT_EQ(result.rows[1].bytesSent.value, 3U);
  // Activity keeps the latest day rather than a sum, so days 7 and 4 give 7. Its key is in lower
  // case and keeps the part after the underscore, which the row's identity drops.
  EXPECT_EQ(result.packageActivity, (PackageActivity{{"vendor.notes_8wek", 7 * kDayNs}}));
}

TEST_F(SrumUsageTest, ShowsNoNumberForWhatTheDatabaseLacks) {
  // With the resource table gone, cycles must read as unsupported, not as zero.
  database_.tables.erase(database_.tables.begin() + 1);
  Name(1, u"Dhcp");
  // The first row has a blank date and a two-byte sent counter, so the 9 is not taken and sent
  // stays zero while the 5 received counts. The other rows have a two-byte id and a blank id; had
  // either counted, received would be at least 105.
  database_.Network().rows = {{NumberCell(1), "", NumberCell<std::uint16_t>(9), NumberCell(5)},
                              {NumberCell<std::uint16_t>(1), "", NumberCell(100), NumberCell(100)},
                              {"", "", NumberCell(100), NumberCell(100)}};
  const AppHistoryResult result = Read();
  ASSERT_EQ(result.rows.size(), 1U);
  EXPECT_EQ(result.rows[0].foregroundCycles.status, ReadingStatus::kUnsupported);
  EXPECT_EQ(result.rows[0].bytesSent.status, ReadingStatus::kZero);
  EXPECT_EQ(result.rows[0].bytesReceived.value, 5U);
  EXPECT_EQ(result.rows[0].lastRecorded.status, ReadingStatus::kPending);
}

TEST_F(SrumUsageTest, ATableThatFailsGivesNoRowsRatherThanFewer) {
  Name(1, u"Dhcp");
  Use(database_.Resources(), 1, 1, 1, 1);
  Use(database_.Network(), 1, 1, 1, 1);
  // One table is broken at a time, first by refusing to open and then by failing after row 0.
  // Clearing the callback repairs it before the next table's turn, and the last read shows that
  // nothing stayed broken.
  for (tests::FakeSrumTable& table : database_.tables) {
    for (const bool opens : {false, true}) {
      table.opensForReading = opens;
      table.onMove = [](std::size_t row) { return row == 0; };
      const AppHistoryResult result = Read();
      EXPECT_EQ(result.availability, AppHistoryAvailability::kDegraded);
      EXPECT_TRUE(result.rows.empty());
      EXPECT_TRUE(result.note.ends_with("could not be read")) << result.note;
    }
    table.onMove = nullptr;
  }
  EXPECT_EQ(Read().rows.size(), 1U);
}

TEST_F(SrumUsageTest, NeedsTheIdMapAndOneUsageTable) {
  auto without_user = tests::NetworkTable();
  without_user.columns.pop_back();
  // The first set has no id map; the second has one, but its only usage table lacks the last
  // column. Both must give the same note.
  for (const auto& tables : {std::vector{tests::NetworkTable()}, std::vector{tests::IdMapTable(), without_user}}) {
    database_.tables = tables;
    EXPECT_EQ(Read().note, "SRUM schema did not match the expected shape (id map or usage tables not found)");
  }
}

TEST_F(SrumUsageTest, EndsAtTheNextCheckAfterAStopOrWhenTheTimeIsUp) {
  EXPECT_EQ(ReadSrumUsage(database_, {}, {.budgetNs = 0}).note, SrumReadOutcomeText(SrumReadOutcome::kOverBudget));

  Name(1, u"Dhcp");
  Use(database_.Network(), 1, 1, 1, 1);
  std::size_t last_row = 0;
  // Makes the single stored row long enough to stop halfway. The stop comes at row 1000 and takes
  // effect at row 1024, where the reader next looks, and the rows read so far are thrown away.
  database_.Network().repeats = 5000;
  database_.Network().onMove = [&](std::size_t row) {
    if (row == 1000) stop_.request_stop();
    last_row = row;
    return true;
  };
  const AppHistoryResult result = Read();
  EXPECT_EQ(last_row, 1024U);
  EXPECT_EQ(result.note, SrumReadOutcomeText(SrumReadOutcome::kAbandoned));
  EXPECT_TRUE(result.rows.empty());
}

TEST_F(SrumUsageTest, TheDiagnosisListsColumnsInOrderAndInAscii) {
  database_.tables = {{L"Tabl\u00E9", {L"b", L"A"}}};
  EXPECT_EQ(DescribeSrumTables(database_), "Found 1 tables.\n\nTABLE: Tabl?\n  - A\n  - b\n\n");
  EXPECT_EQ(DescribeAppHistory({.rows = {{}}, .availability = AppHistoryAvailability::kOk, .note = "fine"}),
            "ReadAppHistory availability: Ok (fine)\nResolved 1 distinct apps.\n\n"
            "Display names shared by more than one distinct identity:\n(none)\n\n");
}

TEST(SrumValuesTest, TellsASidFromAText) {
  // The s suffix keeps the embedded zero bytes. In the first blob the authority is big-endian, 1 *
  // 256 + 5 = 261, while the sub-authorities are little-endian. The third blob has exactly the 8 +
  // 16 * 4 = 72 bytes that its count asks for, so it is the count that rules it out as a SID, and
  // it is then read as UTF-16.
  const std::pair<std::string, std::string> cases[] = {
      {"\1\2\0\0\0\0\1\5\x20\0\0\0\xFF\xFF\xFF\xFF"s, "S-1-261-32-4294967295"},
      {"\1\0\0\0\0\0\0\5"s, "S-1-5"},
      {"\1\x10"s + std::string(70, '\0'), "\xE1\x80\x81"},  // sixteen sub-authorities are too many
      {"a\0b\0\0\0c"s, "ab"},
      {"\0\xD8"s, ""},
      {"a", ""}};
  for (const auto& [blob, text] : cases) EXPECT_EQ(DecodeSrumIdBlob(std::as_bytes(std::span(blob))), text);
}

TEST(SrumValuesTest, ClampsDates) {
  EXPECT_EQ(OleDateToUnixNanoseconds(kEpochDay + 0.5), kDayNs / 2);
  EXPECT_EQ(OleDateToUnixNanoseconds(kEpochDay - 1), 0U);
  EXPECT_EQ(OleDateToUnixNanoseconds(std::nan("")), 0U);
  EXPECT_EQ(OleDateToUnixNanoseconds(1e300), UINT64_MAX);
}

TEST(SrumValuesTest, OnlyAFamilyNameCountsAsAPackage) {
  // An underscore makes a package only in a family name, not after the exclamation mark or in a
  // path. A path that ends in a backslash has no last part to show, so it is kept whole.
  const std::pair<const char*, const char*> cases[] = {{"Plain!my_app", "Plain"},
                                                       {R"(C:\my_tool.exe)", "my_tool.exe"},
                                                       {R"(folder\)", R"(folder\)"},
                                                       {"a_b/c", "a_b/c"}};
  PackageActivity activity;
  for (const auto& [identity, key] : cases) {
    EXPECT_EQ(AppHistoryDisplayKey(identity), key);
    NotePackageActivity(identity, 1, activity);
  }
  EXPECT_TRUE(activity.empty());
}

}  // namespace
}  // namespace zorv::providers
