// The real program, killed at random moments while it saves each of its durable files: the settings, the benchmark
// history and a flight-recorder trace. Each file must be the old whole one or the new whole one afterwards, and the
// program must read it back.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "core/model/printf.h"
#include "host/benchmarks/history/benchmark_history.h"
#include "host/benchmarks/history/history_file.h"
#include "host/recorder/recordings_folder.h"
#include "host/recorder/trace/trace_file.h"
#include "host/shell/command_ids.h"
#include "host/shell/control_ids.h"
#include "tests/support/program/program_profile.h"
#include "tests/support/program/running_program.h"
#include "tests/support/temporary_folder.h"

namespace zorv::tests {
namespace {

using namespace host;
namespace fs = std::filesystem;

constexpr int kKills = 12;
constexpr std::size_t kPlantedRuns = 100;

class KillWhileSaving : public testing::Test {
 protected:
  ProgramProfile profile_;
  std::minstd_rand random_{GetTickCount()};

  DWORD RandomPause(DWORD most) { return static_cast<DWORD>(random_() % most); }
};

TEST_F(KillWhileSaving, LeavesTheSettingsWhole) {
  for (int kill = 0; kill < kKills; ++kill) {
    {
      const RunningProgram program;
      for (int change = 0; change < 500; ++change) program.PostCommand(IDM_ALWAYS_ON_TOP);
      Sleep(RandomPause(200));
    }
    // A damaged file would read as the program's defaults, which check for updates, and would be moved aside.
    ASSERT_FALSE(profile_.Saved().checkForUpdatesOnStart) << "after kill " << kill;
  }
  for (const auto& entry : fs::directory_iterator(profile_.Folder())) {
    EXPECT_FALSE(entry.path().filename().native().starts_with(L"settings.json.corrupt.")) << entry.path();
  }
}

// Runs that can be told apart by their notes, which are long, so that each save takes a while.
BenchmarkHistoryDocument PlantedHistory() {
  BenchmarkHistoryDocument document;
  for (std::size_t run = 0; run < kPlantedRuns; ++run) {
    const std::int64_t recorded_at = 1'700'000'000 - static_cast<std::int64_t>(run) * 60;
    document[0].push_back({recorded_at, 100.0 + run, 200.0 + run,
                           core::Printf("run %zu ", run) + std::string(kLongestBenchmarkNote - 16, 'n')});
  }
  return document;
}

int ListedRuns(const RunningProgram& program) { return ListView_GetItemCount(program.Control(IDC_BENCHMARK_HISTORY)); }

// Deleting the newest run, again and again, saves the history each time.
TEST_F(KillWhileSaving, LeavesTheBenchmarkHistoryWhole) {
  const fs::path file = BenchmarkHistoryPath(profile_.SettingsFile());
  const BenchmarkHistoryDocument planted = PlantedHistory();
  WriteBytes(file, WriteBenchmarkHistory(planted));
  std::size_t expected = kPlantedRuns;
  bool some_were_deleted = false;
  for (int kill = 0; kill < kKills; ++kill) {
    {
      const RunningProgram program;
      program.SelectPage(PageIndex::kBenchmarks);
      ASSERT_TRUE(WaitUntil([&] { return ListedRuns(program) == static_cast<int>(expected); }))
          << "the program does not list the " << expected << " runs of the file after kill " << kill;
      const HWND list = program.Control(IDC_BENCHMARK_HISTORY);
      for (int press = 0; press < 40; ++press) {
        PressKey(list, VK_HOME);
        PressKey(list, VK_DELETE);
      }
      Sleep(RandomPause(150));
    }
    const BenchmarkHistoryDocument saved = ReadBenchmarkHistory(ReadBytes(file)).value_or(BenchmarkHistoryDocument{});
    ASSERT_LE(saved[0].size(), expected) << "after kill " << kill;
    ASSERT_FALSE(saved[0].empty()) << "the file was damaged, or every run deleted, by kill " << kill;
    // The oldest runs are left, each as it was planted.
    ASSERT_TRUE(std::equal(saved[0].rbegin(), saved[0].rend(), planted[0].rbegin())) << "after kill " << kill;
    some_were_deleted |= saved[0].size() < expected;
    expected = saved[0].size();
  }
  EXPECT_TRUE(some_were_deleted) << "no save was ever made, so no kill met one";
  std::printf("%zu of %zu runs deleted in %d kills\n", kPlantedRuns - expected, kPlantedRuns, kKills);
}

std::set<fs::path> TracesIn(const fs::path& folder) {
  std::set<fs::path> traces;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == L".zorvtrace") traces.insert(entry.path());
  }
  return traces;
}

std::set<fs::path> TemporariesIn(const fs::path& folder) {
  std::set<fs::path> temporaries;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().native().find(L".zorvtrace.") != std::wstring::npos) temporaries.insert(entry.path());
  }
  return temporaries;
}

// The second press of Space on the page ends the recording and saves it.
TEST_F(KillWhileSaving, LeavesNoDamagedTrace) {
  const fs::path folder = FlightRecorderFolder();
  ASSERT_FALSE(folder.empty());
  const std::set<fs::path> before = TracesIn(folder);
  const std::set<fs::path> temporaries_before = TemporariesIn(folder);
  std::set<fs::path> made;
  for (int kill = 0; kill < kKills; ++kill) {
    {
      const RunningProgram program;
      program.SelectPage(PageIndex::kFlightRecorder);
      const HWND canvas = program.Control(IDC_PAGE_CANVAS);
      Sleep(1500);  // for the first samples
      PressKey(canvas, VK_SPACE);
      Sleep(2500);
      PressKey(canvas, VK_SPACE);
      Sleep(RandomPause(25));  // a save takes milliseconds
    }
    for (const fs::path& trace : TracesIn(folder)) {
      if (before.contains(trace) || !made.insert(trace).second) continue;
      const TraceParseResult loaded = LoadTrace(trace.native());
      EXPECT_EQ(loaded.status, TraceLoadStatus::kOk) << trace << " after kill " << kill;
      EXPECT_TRUE(loaded.trace && !loaded.trace->samples.empty()) << trace;
    }
  }
  std::set<fs::path> left_behind;
  std::ranges::set_difference(TemporariesIn(folder), temporaries_before, std::inserter(left_behind, left_behind.end()));
  for (const fs::path& path : made) fs::remove(path);
  for (const fs::path& path : left_behind) fs::remove(path);
  EXPECT_FALSE(made.empty()) << "no trace was ever saved, so no kill met a save";
  std::printf("%zu of %d kills left a trace, %zu a temporary file\n", made.size(), kKills, left_behind.size());
}

}  // namespace
}  // namespace zorv::tests
