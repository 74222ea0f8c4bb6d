/*
 * Checks trace files, the breaks in a chart's line and the flight recorder page. The page tests
 * send mouse and key messages to the canvas, then read the outcome from the recorder or from a
 * view built from it. Samples and replay steps arrive while messages are pumped, so a test pumps
 * until the state it needs is there. Recordings go to a folder inside a temporary one, and a file
 * put in that folder's place makes saving fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "host/recorder/trace/flight_recorder_page.h"
#include "host/recorder/trace/series_chart.h"
#include "host/recorder/trace/trace_file.h"
#include "host/render/rect.h"
#include "platform/owned.h"
#include "tests/host/recorder/dialog_answerer.h"
#include "tests/support/full_machine.h"
#include "tests/support/shell/test_shell.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

namespace fs = std::filesystem;
using Mode = FlightRecorderMode;

// The empty braces are the end iterator. A folder that does not exist makes this throw.
std::vector<fs::path> FilesIn(const fs::path& folder) { return {fs::directory_iterator(folder), {}}; }

// Samples are a second apart and memory is the index over 100, so a value tells which sample it
// came from: 50.0 is sample 5000.
FlightRecorderTrace CountingTrace(int samples) {
  FlightRecorderTrace trace;
  for (int i = 0; i < samples; ++i) trace.samples.push_back({.t = 1.0 * i, .memory = i / 100.0});
  return trace;
}

TEST(TraceFile, NeverReplacesAFileAndLeavesNothingBehind) {
  const tests::TemporaryFolder folder;
  const fs::path taken = folder / "ZORV_AI_1.zorvtrace";
  tests::WriteBytes(taken, "evidence");
  tests::WriteBytes(folder / "ZORV_AI_1-2.zorvtrace", "");
  const FlightRecorderTrace trace = CountingTrace(2);
  EXPECT_EQ(SaveTrace(trace, taken), TraceMessage{L"A recording already exists at that path."});
  EXPECT_EQ(SaveTrace(trace, folder / "missing/a"), TraceMessage{L"The recording could not be created."});
  EXPECT_EQ(SaveTrace({}, folder / "a"), TraceMessage{L"That trace contains no samples."});

  const std::wstring path = DefaultTraceFileName(folder.Path(), L"1");
  // The plain name and -2 are both taken, the latter by an empty file, so the next free number is
  // 3.
  EXPECT_EQ(FileNameOf(path), L"ZORV_AI_1-3.zorvtrace");
  EXPECT_FALSE(SaveTrace(trace, path));
  EXPECT_EQ(LoadTrace(path).trace, trace);
  EXPECT_EQ(tests::ReadBytes(taken), "evidence");
  // These are the two files from before and the saved one. A temporary left by one of the saves
  // would make it more.
  EXPECT_EQ(FilesIn(folder.Path()).size(), 3U);
}

void AgeFile(const fs::path& path, std::chrono::hours age) {
  fs::last_write_time(path, fs::last_write_time(path) - age);
}

// What a save that was killed left behind goes once it is surely no save under way: after the next save, and at the
// next start, when the user may never save again.
TEST(TraceFile, ClearsAwayTheTemporariesOfKilledSaves) {
  // The two occasions for clearing away: a save, and the start of a recorder.
  const std::function<void(const fs::path&)> roads[] = {
      [](const fs::path& folder) { EXPECT_FALSE(SaveTrace(CountingTrace(2), folder / "ZORV_AI_3.zorvtrace")); },
      [](const fs::path& folder) {
        const FlightRecorder started([folder] { return folder.wstring(); });  // going, it waits for its sweep
      },
  };
  for (const auto& road : roads) {
    const tests::TemporaryFolder folder;
    // Apart from stale, each file has one reason to be spared: it is too recent, it is not named
    // as a trace's temporary, or it is still open.
    const fs::path stale = folder / ".ZORV_AI_1.zorvtrace.123.tmp", fresh = folder / ".ZORV_AI_2.zorvtrace.456.tmp",
                   other = folder / ".notes.txt.789.tmp", held = folder / ".ZORV_AI_4.zorvtrace.135.tmp";
    for (const fs::path& path : {stale, fresh, other, held}) tests::WriteBytes(path, "{\"ver");
    for (const fs::path& path : {stale, other, held}) AgeFile(path, std::chrono::hours(2));
    // A save that another copy of the program still has open, however long it takes.
    const platform::OwnedHandle writing(
        CreateFileW(held.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writing);
    // The handle above shares nothing, so held cannot be deleted while it is open, and it stays
    // open past this call.
    road(folder.Path());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(held));
  }
}

TEST(TraceFile, SaysWhyAFileCannotBeRead) {
  const tests::TemporaryFolder folder;
  EXPECT_EQ(LoadTrace(folder.Path()).status, TraceLoadStatus::kNotRegularFile);
  const fs::path file = folder / "a";
  // A path with nothing there gets the same status as a folder.
  EXPECT_EQ(LoadTrace(file).status, TraceLoadStatus::kNotRegularFile);
  // One byte over the limit. The size is what gets reported, although the blanks are no valid
  // trace either.
  tests::WriteBytes(file, std::string(kMaxTraceBytes + 1, ' '));
  EXPECT_EQ(LoadTrace(file).status, TraceLoadStatus::kTooLarge);
  tests::WriteBytes(file, "{}");
  // Opened without sharing, so the load fails at opening the file, before its content matters.
  const platform::OwnedHandle lock(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_EQ(LoadTrace(file).message, TraceMessage{L"The selected trace could not be opened."});
}

TEST(SeriesChart, BreaksTheLineAtAbsentValues) {
  // Six values over 50 pixels lie 10 apart. 0 sits at the bottom, y 100, and 150 is held to the
  // maximum of 100, y 0. The single values 20 and 30 have no neighbor to be joined to and give no
  // run.
  const GraphSeries series = ChartPolylines({0, 0, 50, 100}, {0, 150, std::nullopt, 20, std::nullopt, 30}, 100);
  EXPECT_EQ(series.runs, (std::vector<std::vector<GraphPoint>>{{{0, 100}, {10, 0}}}));
}

class FlightRecorderPageTest : public testing::Test {
 protected:
  void SetUp() override { shell_.Show(PageIndex::kFlightRecorder); }
  void TearDown() override { shell_.Close(); }

  void StartSampling() {
    shell_.snapshots.Start();
    ASSERT_TRUE(shell_.PumpUntil([this] { return !recorder_.Ring().Samples().empty(); }));
  }
  FlightRecorderView View() const { return BuildFlightRecorderView(recorder_); }
  // Worked out anew for each use, because it follows from the recorder's present state.
  FlightRecorderLayout Layout() const { return LayoutFlightRecorder(View(), shell_.canvas.Bounds(), 96); }
  void Click(const RECT& rect) {
    SendMessageW(shell_.canvas.Window(), WM_LBUTTONUP, 0, MAKELPARAM(Center(rect).x, Center(rect).y));
  }
  void Press(int button) { Click(Layout().buttons.at(button)); }
  void Key(WPARAM key) { SendMessageW(shell_.canvas.Window(), WM_KEYDOWN, key, 0); }
  // SendMessageW returns after a dialog put up on closing has been answered by the timer, so the
  // flag then tells whether the close went ahead.
  bool Closes() {
    SendMessageW(shell_.messages.Window(), WM_CLOSE, 0, 0);
    return shell_.messages.IsShuttingDown();
  }

  tests::TemporaryFolder documents_;
  // Not created here, which lets a test put a file in its place.
  const fs::path folder_ = documents_ / "ZORV";
  tests::TestShell shell_;
  tests::DialogAnswerer dialogs_{shell_.messages};
  // Declared after the shell and the folder path that it refers to, so it is destroyed before
  // them.
  FlightRecorderPage page_{shell_.messages, shell_.settings, shell_.snapshots,
                           shell_.pages,    shell_.canvas,   [this] { return folder_.wstring(); }};
  FlightRecorder& recorder_ = page_.Recorder();
};

TEST_F(FlightRecorderPageTest, RecordsWhileAnotherPageShowsAndSavesOnClosing) {
  // Without a sample the press starts no recording, so the press after sampling begins is the one
  // that starts it.
  Press(0);
  EXPECT_EQ(View().status, L"Waiting for the first telemetry sample.");
  StartSampling();
  Press(0);
  shell_.pages.SelectPage(PageIndex::kSummary);
  ASSERT_TRUE(shell_.PumpUntil([this] { return recorder_.RecordedSampleCount() >= 2; }));

  EXPECT_TRUE(Closes());
  EXPECT_EQ(dialogs_.count, 0);
  EXPECT_GE(LoadTrace(FilesIn(folder_).at(0)).trace.value().samples.size(), 2U);
}

TEST_F(FlightRecorderPageTest, KeepsATraceThatCannotBeSavedUntilItCan) {
  tests::WriteBytes(folder_, "a file in the folder's place");
  StartSampling();
  // The first press starts the recording, and the second stops it and tries to save.
  Press(0);
  Press(0);
  EXPECT_EQ(View().status, L"The recording folder could not be created.");
  // The dialog gets the default answer, Cancel, so the program stays open and the trace is kept.
  EXPECT_FALSE(Closes());
  EXPECT_EQ(dialogs_.count, 1);
  EXPECT_EQ(recorder_.Mode(), Mode::kUnsaved);

  fs::remove(folder_);
  // The folder's place is free again, so the same button now saves.
  Press(0);
  EXPECT_EQ(recorder_.Mode(), Mode::kLive);
  EXPECT_EQ(View().status, L"Saved " + FileNameOf(FilesIn(folder_).at(0)));
}

TEST_F(FlightRecorderPageTest, DiscardsOnlyWhenTold) {
  tests::WriteBytes(folder_, "");
  StartSampling();
  // Starts, stops with a failed save, then moves on to the next button, which by itself must not
  // discard the trace.
  for (const WPARAM key : {VK_SPACE, VK_SPACE, VK_RIGHT}) Key(key);
  EXPECT_EQ(recorder_.Mode(), Mode::kUnsaved);
  Key(VK_SPACE);
  EXPECT_EQ(recorder_.Mode(), Mode::kLive);

  Key(VK_SPACE);
  // With OK as the answer, closing goes ahead although the trace still cannot be saved.
  dialogs_.answer = IDOK;
  EXPECT_TRUE(Closes());
  EXPECT_EQ(dialogs_.count, 1);
}

TEST_F(FlightRecorderPageTest, ReplaysATraceAndNoMalformedOne) {
  const fs::path file = documents_ / "a.zorvtrace";
  tests::WriteBytes(file, "{");
  recorder_.OpenReplay(file);
  EXPECT_EQ(recorder_.Mode(), Mode::kLive);
  EXPECT_TRUE(View().status.starts_with(L"The trace is not valid JSON: ") && View().status.ends_with(L"at byte 1"));

  // The last sample is at 10,000 seconds, which is 2 h 46 min 40 s. The middle of the timeline is
  // near sample 5000, and the tolerance below allows for whole pixels.
  tests::WriteBytes(file, SerializeTrace(CountingTrace(10'001)));
  recorder_.OpenReplay(file);
  page_.Refresh();
  Click(Layout().timeline);
  const std::size_t index = recorder_.Replay()->Index();
  EXPECT_NEAR(index, 5000, 30);
  EXPECT_TRUE(View().status.ends_with(L" / 02:46:40"));
  const TraceValues memory = View().blocks.back().aggregate;
  // The block shows the 180 samples that end at the current one. At index 5000 these are 4821 to
  // 5000, with memory from 48.21 to 50.
  EXPECT_EQ(memory.front(), (index - 179) / 100.0);
  EXPECT_EQ(memory.back(), index / 100.0);

  Press(0);
  EXPECT_TRUE(shell_.PumpUntil([&] { return recorder_.Replay()->Index() > index; }));
  // Leaving the replay while it plays must stop its timer as well.
  Press(2);
  EXPECT_EQ(recorder_.Mode(), Mode::kLive);
  EXPECT_FALSE(shell_.messages.IsTimerRunning(IDT_REPLAY));
}

}  // namespace
}  // namespace zorv::host
