/*
 * Checks the store of past benchmark runs against real files in a temporary folder, and the sorted
 * rows and CSV text made from such runs. A test usually prepares the JSON file, makes a
 * BenchmarkHistory on it, appends a run and compares both the runs in memory and the bytes on
 * disk. The two can differ on purpose: when the file could not be read, new runs stay in memory
 * and the file is left alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "host/benchmarks/history/history_file.h"
#include "host/benchmarks/history/history_rows.h"
#include "platform/owned.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

constexpr BenchmarkKind kCpu = BenchmarkKind::kCpu;

class BenchmarkHistoryTest : public testing::Test {
 protected:
  // Must stay above file_, whose initializer uses it.
  tests::TemporaryFolder folder_;
  std::filesystem::path file_ = folder_ / "benchmark-history.json";
};

TEST_F(BenchmarkHistoryTest, KeepsTheUsableRunsNewestFirst) {
  // Six entries are dropped: a fractional, a negative and a text time, a time in the year 10000, a
  // missing value and a bare 7. The last two stay, and the numeric note 9 becomes empty.
  tests::WriteBytes(file_, R"({"CPU":[{"recordedAt":1.5,"left":1,"right":1},{"recordedAt":-1,"left":1,"right":1},
    {"recordedAt":253402300800,"left":1,"right":1},{"recordedAt":"5","left":1,"right":1},{"recordedAt":5,"left":1},7,
    {"recordedAt":5,"left":0.1,"right":2,"note":"first"},{"recordedAt":5,"left":3,"right":4,"note":9}],"GPU":{}})");
  BenchmarkHistory history(file_);
  // Not stored, since one of its values is not a number; no run with time 9 appears in the file.
  history.AppendBenchmarkRun(kCpu, NAN, 1, 9);
  history.AppendBenchmarkRun(kCpu, 5, 6, 4);
  EXPECT_EQ(
      tests::ReadBytes(file_),
      R"({"CPU":[{"recordedAt":5,"left":0.1,"right":2,"note":"first"},{"recordedAt":5,"left":3,"right":4,"note":""},)"
      R"({"recordedAt":4,"left":5,"right":6,"note":""}],"GPU":[],"Disk":[],"Internet":[]})");
  // Both runs at time 5 are equally new, and the one that stood first stays first.
  EXPECT_EQ(BenchmarkHistoryOrder(history.Runs(kCpu), {}).front().note, L"first");
}

TEST_F(BenchmarkHistoryTest, KeepsAHundredRunsOfAKind) {
  BenchmarkHistoryDocument document;
  // Written oldest first. After the append, the run at 200 and the 99 from 150 down to 52 make up
  // the hundred.
  for (int time = 1; time <= 150; ++time) document[0].push_back({time});
  tests::WriteBytes(file_, WriteBenchmarkHistory(document));
  BenchmarkHistory history(file_);
  history.AppendBenchmarkRun(kCpu, 1, 1, 200);
  ASSERT_EQ(history.Runs(kCpu).size(), 100U);
  EXPECT_EQ(history.Runs(kCpu).back().recordedAt, 52);
}

TEST_F(BenchmarkHistoryTest, CutsANoteBetweenCharacters) {
  // The escaped character after these 1023 letters takes two UTF-16 units, so a cut at 1024 units
  // would keep half of it. The note must end before it instead.
  const std::string start(1023, 'a');
  tests::WriteBytes(file_,
                    R"({"CPU":[{"recordedAt":1,"left":1,"right":1,"note":")" + start + R"(\ud83d\ude00 more"}]})");
  BenchmarkHistory(file_).AppendBenchmarkRun(BenchmarkKind::kDisk, 1, 1, 2);
  EXPECT_EQ(ReadBenchmarkHistory(tests::ReadBytes(file_)).value()[0].at(0).note, start);
}

TEST_F(BenchmarkHistoryTest, NeverReplacesAFileThatItCouldNotRead) {
  BenchmarkHistory(file_).AppendBenchmarkRun(kCpu, 1, 2, 3);
  const std::string before = tests::ReadBytes(file_);
  ASSERT_NE(before, "");
  // A share mode of 0 makes other attempts to open the file fail until this handle is closed.
  platform::OwnedHandle lock(CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  BenchmarkHistory history(file_);
  ASSERT_TRUE(history.Runs(kCpu).empty());
  lock.Reset();
  // The file could be written again by now, but the store did not see what it holds, so the run is
  // kept in memory only.
  history.AppendBenchmarkRun(kCpu, 4, 5, 6);
  EXPECT_EQ(history.Runs(kCpu).size(), 1U);
  EXPECT_EQ(tests::ReadBytes(file_), before);
}

TEST_F(BenchmarkHistoryTest, KeepsADamagedFileAsideRatherThanSaveOverIt) {
  // An object that is never closed, an array where an object belongs, and a file one byte over the
  // size limit.
  for (const std::string& damaged : {std::string(R"({"CPU":[{"recordedAt":1,"left":1,"right":1}])"), std::string("[]"),
                                     std::string(kLargestBenchmarkHistory + 1, ' ')}) {
    tests::WriteBytes(file_, damaged);
    BenchmarkHistory history(file_);
    ASSERT_TRUE(history.Runs(kCpu).empty());
    history.AppendBenchmarkRun(kCpu, 4, 5, 6);
    EXPECT_EQ(ReadBenchmarkHistory(tests::ReadBytes(file_)).value()[0].size(), 1U);
    std::vector<std::string> backups;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      if (entry.path().filename().string().starts_with("benchmark-history.json.corrupt.")) {
        backups.push_back(tests::ReadBytes(entry.path()));
        // Removed so that the next round finds its own backup alone.
        std::filesystem::remove(entry.path());
      }
    }
    EXPECT_EQ(backups, std::vector<std::string>{damaged});
  }
}

TEST(BenchmarkHistoryRows, SortByNotesAndCopyAsCsv) {
  // The second value is divided by 1000 for its column, so 1500 reads 1.5. Below 100 a value gets
  // one decimal, decided before rounding: 99.96 becomes 100.0, while 7093.4 becomes 7093. Quotes
  // inside a note are doubled.
  const BenchmarkRun runs[] = {{3, 0, 99.96, 192504, L"b \"x\""}, {2, 86'461, 7093.4, 1500, L"a"}, {1, 0, 1, 1, L"A"}};
  BenchmarkHistorySort sort;
  sort.Choose(HistoryColumn::kNotes);
  EXPECT_EQ(BenchmarkHistoryCsv(kCpu, BenchmarkHistoryOrder(runs, sort)),
            L"Date,Single core (Mops/sec),Multi core (Gop/sec),Notes\r\n1970-01-01T00:00:00Z,1.0,0.0,\"A\"\r\n"
            L"1970-01-02T00:01:01Z,7093,1.5,\"a\"\r\n1970-01-01T00:00:00Z,100.0,193,\"b \"\"x\"\"\"");
}

}  // namespace
}  // namespace zorv::host
