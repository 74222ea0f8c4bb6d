/*
 * Runs the harness in a test shell until its message loop ends, and judges it by the exit code, 0
 * for a pass and 1 for a failure. The arguments choose the checks, and the hooks stand for the
 * parts of the program that the checks question, such as the recorder or the graph history. The
 * disk lamp check and the window capture are called directly, without a runner.
 */
#include "host/harness/harness_runner.h"

#include <gtest/gtest.h>

#include "core/model/byte_reader.h"
#include "host/harness/disk_lamp_check.h"
#include "host/harness/window_capture.h"
#include "host/render/rect.h"
#include "tests/support/shell/test_shell.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

// Its one row is named after the snapshot, so any refresh shows.
struct SequencePage final : TablePage {
  SequencePage(tests::TestShell& host, int first_width) : TablePage({}), shell(host), width(first_width) {
    shell.pages.AddPage(PageIndex::kProcesses, *this);
  }

  void Refresh() override {
    // There may be no snapshot yet, in which case the row is named 0.
    const core::SharedSnapshot& snapshot = shell.snapshots.LatestSnapshot();
    const TableColumn columns[] = {{L"PID", width, ColumnFormat::kNumber}, {L"Name", 50}};
    shell.table.SetTableRows(*this, columns, {{.key = std::to_wstring(snapshot ? snapshot->sequence : 0)}});
  }

  tests::TestShell& shell;
  int width;
};

// The exit code.
int RunHarness(const std::vector<std::wstring>& arguments, const HarnessHooks& hooks = {}, int column_width = 50) {
  // Declared first and so destroyed last, since the page and the runner both refer to it.
  tests::TestShell shell;
  const SequencePage page(shell, column_width);
  HarnessRunner runner(ParseHarnessArguments(arguments), shell.messages, shell.settings, shell.snapshots, shell.pages,
                       shell.table, shell.strip);
  runner.Start(hooks);
  // Set after the runner has started, so that its steps come 100 ms apart in the loop below.
  shell.messages.StartTimer(IDT_HARNESS_STEP, 100);
  shell.snapshots.Start();
  shell.Show(PageIndex::kSummary);
  return shell.messages.RunMessageLoop();
}

TEST(HarnessRunner, AColumnWithoutWidthFailsTheRunEvenOnAnEarlierPage) {
  EXPECT_EQ(RunHarness({L"--cycle-pages"}), 0);
  // Differs from the passing run only in the width of the PID column, which is 0 and not 50.
  EXPECT_EQ(RunHarness({L"--cycle-pages"}, {}, 0), 1);
}

TEST(HarnessRunner, AStepThatCannotBeDoneFailsTheRun) {
  // Each option runs alone and without hooks, so nothing is there to carry out a recording or open
  // a popout.
  for (const wchar_t* option : {L"--scan", L"--record=cpu", L"--popout-size=200x200", L"--device=gpu",
                                L"--verify-cpu-ranking", L"--verify-process-filter", L"--verify-app-history-sort"}) {
    EXPECT_EQ(RunHarness({option}), 1) << option;
  }
}

TEST(HarnessRunner, HistoryMustGrowBehindAnOpenMenu) {
  std::size_t samples = 0;
  // This hook grows with each call, so the history seems to move on. The next one returns the same
  // number every time and must fail.
  EXPECT_EQ(RunHarness({L"--verify-context-menu-history"}, {.graphHistorySampleCount = [&] { return ++samples; }}), 0);
  EXPECT_EQ(RunHarness({L"--verify-context-menu-history"}, {.graphHistorySampleCount = [&] { return samples; }}), 1);
}

TEST(HarnessRunner, ARecordingMustLeaveMoreThanAnEmptyVideo) {
  using Phase = RecordingProgress::Phase;
  const tests::TemporaryFolder folder;
  RecordingProgress progress;
  bool finished_cleanly = true;
  const HarnessHooks hooks{.startRecording = [&](RecordOption, bool) { progress = {Phase::kRecording}; },
                           .stopRecording = [&] { progress = {Phase::kIdle, folder / "video.mp4", finished_cleanly}; },
                           .recordingProgress = [&] { return progress; }};
  const struct {
    int bytes;
    bool finishedCleanly;
    // A file of 4096 bytes still counts as empty and one byte more passes, but not if the recorder
    // did not finish cleanly.
    int exitCode;
  } cases[] = {{4096, true, 1}, {4097, true, 0}, {4097, false, 1}};
  for (const auto& [bytes, cleanly, exit_code] : cases) {
    tests::WriteBytes(folder / "video.mp4", std::string(bytes, 'v'));
    finished_cleanly = cleanly;
    EXPECT_EQ(RunHarness({L"--record=summary", L"--record-seconds=1"}, hooks), exit_code) << bytes << cleanly;
  }
}

TEST(DiskLampCheck, NeedsThirtyFiveActiveLooks) {
  for (const auto& [active_looks, expected] : {std::pair(34, Verdict::kFailed), std::pair(35, Verdict::kPassed)}) {
    int looks = 0;
    const HarnessHooks hooks{.readDiskLamp = [&](const std::wstring&) {
      // The counter rises by one a look until it reaches active_looks. For 34, the forty readings
      // are 0 to 34 and then 34 five more times, which makes 34 rises.
      return DiskLampReading{static_cast<std::uint64_t>(std::min(looks++, active_looks)), 1.0};
    }};
    DiskLampCheck check(hooks);
    Verdict verdict = Verdict::kWait;
    while (verdict == Verdict::kWait) verdict = check();
    EXPECT_EQ(verdict, expected);
    // Both verdicts come after the same forty looks, so neither is given early.
    EXPECT_EQ(looks, 40);
  }
}

TEST(WindowCapture, WritesTheClientAreaAsABitmapAndLeavesNothingBehindOnFailure) {
  tests::TestShell shell;
  shell.Show(PageIndex::kSummary, {800, 600});
  const tests::TemporaryFolder folder;
  // The folder sub does not exist yet, so the capture has to create it.
  ASSERT_TRUE(CaptureWindowToPng(folder / "sub/picture", shell.messages.Window()));

  const std::string file = tests::ReadBytes(folder / "sub/picture");
  const auto bytes = std::as_bytes(std::span(file));
  // The headers take 14 and 40 bytes, and each pixel takes 4, with no padding between rows.
  ASSERT_EQ(file.size(), 54U + 800 * 600 * 4);
  EXPECT_TRUE(file.starts_with("BM"));
  // A negative height means that the top row comes first. The pixel in row 300 and column 500 is
  // therefore number 240,500 and starts at byte 962,054.
  EXPECT_EQ(core::ReadAt<BITMAPINFOHEADER>(bytes, 14).value().biHeight, -600);
  const RGBQUAD pixel = core::ReadAt<RGBQUAD>(bytes, 54 + (300 * 800 + 500) * 4).value();
  EXPECT_EQ(RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue), CurrentTheme().WindowColor());

  // The target is now an existing folder, so writing must fail. The one entry counted below is
  // that folder, which shows that no partial file was left beside it.
  EXPECT_FALSE(CaptureWindowToPng(folder / "sub", shell.messages.Window()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace zorv::host
