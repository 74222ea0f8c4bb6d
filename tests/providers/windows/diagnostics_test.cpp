/*
 * Checks the startup journal, the sampling log with its watch for late passes, and the diagnostic
 * log. The parsers and line formatters are pure, so they get literal text or nanosecond counts and
 * their exact answers are compared. The journal and the diagnostic log write real files in a
 * temporary folder, which are then read back byte by byte. The watch test runs on the real clock
 * and collects lines through a callback, so a mutex and a condition variable guard what it shares
 * with the test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/model/clock.h"

#include "platform/diagnostic_log.h"
#include "providers/windows/sampling_log.h"
#include "providers/windows/startup_journal.h"
#include "tests/support/temporary_folder.h"

namespace zorv::providers {
namespace {

TEST(StartupJournal, TheLastOptionWins) {
  const auto parse = [](std::vector<std::wstring> arguments) { return ParseStartupJournalOption(arguments, L"usual"); };
  // The bare option stands for the default, here "usual", and a value after the equals sign may
  // hold spaces.
  EXPECT_EQ(parse({L"--startup-journal", L"--startup-journal=a b"}), L"a b");
  EXPECT_EQ(parse({L"--startup-journal=a", L"--startup-journal"}), L"usual");
  // An empty value, another letter case and a longer name that merely begins alike are each no
  // match, so there is no result at all.
  EXPECT_FALSE(parse({L"--startup-journal=", L"--Startup-Journal", L"--startup-journals"}));
}

TEST(StartupJournal, OnlyTheLastRunCounts) {
  // Without a start line there is no run, so even a clean exit counts for nothing.
  EXPECT_EQ(ParseStartupJournal("phase early\nexit clean\n"), StartupJournalSummary{});
  // The second start drops the completed collection and clean exit of run 1. The blank line is
  // skipped, and the last phase counts although no newline ends it.
  EXPECT_EQ(ParseStartupJournal("start 1\nfirst-collection complete\nexit clean\nstart 2\nphase a\n\nphase b"),
            (StartupJournalSummary{true, "2", "b", false, false}));
  EXPECT_EQ(ParseStartupJournal("start 1\r\nfirst-collection complete\r\nexit clean  \r\n"),
            (StartupJournalSummary{true, "1", "", true, true}));
}

TEST(StartupJournal, ReplacesTheOldFileAndTakesOnlyTheFirstPass) {
  const tests::TemporaryFolder folder;
  // Longer than the new journal, so leftover x's would show if the old file were overwritten
  // without being cut.
  tests::WriteBytes(folder / "journal.txt", std::string(500, 'x'));
  StartupJournal::Open(folder / "journal.txt", "build 7");
  // The pass is a temporary that is gone at the semicolon, so the completion line stands before
  // anything written further down.
  SamplingLogPass(1, 0).Mark("dxcore");
  SamplingLogPass(2, 0).Mark("later");
  StartupJournal::WriteExitClean();
  // Nothing may follow the clean exit, so this phase must not reach the file.
  StartupJournal::WritePhase("closed");
  EXPECT_EQ(tests::ReadBytes(folder / "journal.txt"),
            "start build 7\nphase dxcore\nfirst-collection complete\nexit clean\n");
}

TEST(SamplingLog, TakesTheFirstPassOverrunsAndEveryHundredAndTwentieth) {
  constexpr std::int64_t kInterval = 250'000'000;
  // Times are cut to whole milliseconds, not rounded: 1'999'999 ns shows as 1.
  const PhaseMark marks[] = {{"dxcore", 1'999'999}, {"disk", 7'000'000}};
  EXPECT_EQ(FormatSamplingLogLine(1, kInterval, 9'000'000, marks),
            "collect #1 first: 9 ms of 250 ms budget; dxcore=1 disk=7");
  // The overrun is judged in nanoseconds, so one beyond the budget counts although both figures
  // print as 250 ms.
  EXPECT_EQ(FormatSamplingLogLine(1, kInterval, kInterval + 1, {}), "collect #1 overran: 250 ms of 250 ms budget;");
  EXPECT_EQ(FormatSamplingLogLine(240, kInterval, 0, {}), "collect #240 ok: 0 ms of 250 ms budget;");
  // Pass 7 is neither first nor a multiple of 120, and using exactly its budget is no overrun, so
  // no line is made.
  EXPECT_FALSE(FormatSamplingLogLine(7, kInterval, kInterval, marks));
}

TEST(SamplingLog, SaysWhichPhaseALatePassIsIn) {
  EXPECT_EQ(FormatLatePassLine(9, 1'000'000'000, 2'000'400'000, "slowinventory", 1'843'999'999),
            "collect #9 late: 2000 ms of 1000 ms budget so far; in slowinventory for 1843 ms");
}

// A pass of a 50 ms budget that hangs in its second phase: the watch speaks for it after the least wait, which is
// longer than twice so short a budget, and at each doubling after, and goes quiet once it ends.
TEST(SamplingLog, AWatchSpeaksForAPassThatDoesNotEnd) {
  constexpr std::int64_t kBudget = 50 * core::kNsPerMillisecond;
  std::mutex mutex;
  std::condition_variable written;
  std::vector<std::string> lines;
  // The watch is declared after the mutex, the condition and the lines, so it is destroyed before
  // the things its callback uses.
  LatePassWatch watch([&](std::string_view line) {
    const std::scoped_lock lock(mutex);
    lines.emplace_back(line);
    written.notify_all();
  });
  watch.Begin(4, kBudget, core::SteadyNowNs());
  watch.Enter("dxcore", core::SteadyNowNs());
  // Pass 4 ends at once and must leave no line; the check that the first line names pass 5 depends
  // on it.
  watch.End();

  watch.Begin(5, kBudget, core::SteadyNowNs());
  watch.Enter("dxcore", core::SteadyNowNs());
  watch.Enter("envelope", core::SteadyNowNs());
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(written.wait_for(lock, std::chrono::seconds(10), [&] { return lines.size() >= 2; }));
  }
  watch.End();
  // The lock is released before the sleep. Held through it, it would block a stray callback and
  // hide the very line being looked for.
  const std::size_t seen = [&] {
    const std::scoped_lock lock(mutex);
    return lines.size();
  }();
  Sleep(500);  // past two more looks, had the watch gone on

  const std::scoped_lock lock(mutex);
  EXPECT_EQ(lines.size(), seen);
  EXPECT_TRUE(lines[0].starts_with("collect #5 late: ")) << lines[0];
  EXPECT_TRUE(lines[0].find(" ms of 50 ms budget so far; in envelope for ") != std::string::npos) << lines[0];
  // Reads the number after the first colon: "collect #5 late: 203 ms of" gives 203, as stoi stops
  // at the space.
  const auto elapsed_ms = [](const std::string& line) { return std::stoi(line.substr(line.find(": ") + 2)); };
  EXPECT_GE(elapsed_ms(lines[0]), 200);  // the least wait, for a budget as short as this
  EXPECT_GE(elapsed_ms(lines[1]), 400);
}

TEST(DiagnosticLog, LinesOfSeveralThreadsStayWhole) {
  const tests::TemporaryFolder folder;
  SetEnvironmentVariableW(L"ZORV_TEST_LOG", (folder / "log.txt").c_str());
  {
    // The threads join at the end of this block, so all 150 lines are written before the file is
    // read.
    std::vector<std::jthread> writers;
    for (const char letter : {'a', 'b', 'c'}) {
      writers.emplace_back([letter] {
        for (int i = 0; i < 50; ++i) platform::AppendDiagnosticLogLine(L"ZORV_TEST_LOG", std::string(40, letter));
      });
    }
  }
  std::istringstream log(tests::ReadBytes(folder / "log.txt"));
  int lines = 0;
  // Lines end in CR LF and getline takes only the LF. Each line is compared with forty of its own
  // first letter, so mixed or empty lines fail.
  for (std::string line; std::getline(log, line); ++lines) ASSERT_EQ(line, std::string(40, line[0]) + "\r");
  EXPECT_EQ(lines, 150);

  // A value of 1024 characters yields an empty path, not a shortened one.
  SetEnvironmentVariableW(L"ZORV_TEST_LOG", std::wstring(1024, 'x').c_str());
  EXPECT_EQ(platform::DiagnosticLogPath(L"ZORV_TEST_LOG"), L"");
}

}  // namespace
}  // namespace zorv::providers
