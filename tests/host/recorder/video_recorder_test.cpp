/*
 * Runs the recorder in a real window, with a writer that takes notes, dialogs answered by the test
 * and views that each paint one colour. A test starts a recording by command or by call, pumps
 * messages until enough frames are noted or a phase is reached, and then reads the log, the
 * dialogs and the files. Frames are written on another thread, so the log is counted under its
 * mutex while a recording runs and read directly once it is idle. The last tests need no window:
 * they check file names, the clock's text and the layout of tiles.
 */
#include "host/recorder/video/video_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/recorder/video/device_tiles.h"
#include "host/render/rect.h"
#include "host/shell/command_ids.h"
#include "host/shell/window_messages.h"
#include "tests/host/recorder/dialog_answerer.h"
#include "tests/host/recorder/stand_in_writer.h"
#include "tests/support/shell/test_shell.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

using Phase = VideoRecorder::Phase;
using Report = VideoRecorder::Report;

// Each fills the frame with a blue of its own.
struct PlainView final : IRecordableView, IPerformancePainter {
  explicit PlainView(BYTE blue) : blue(blue) {}
  void PaintFrame(const PaintContext& context, const RECT& bounds) override {
    // Blue is the lowest byte of a 32-bit pixel in the surface, unlike in a COLORREF, so a noted
    // pixel without its top byte equals the view's number.
    FillSolid(context.dc, bounds, RGB(0, 0, blue));
  }
  void PaintPerformanceDevice(const PaintContext& context, const RECT& bounds, const core::DeviceSnapshot&) override {
    PaintFrame(context, bounds);
  }
  BYTE blue;
};

// Owns what the recorder refers to. Members are destroyed in reverse, so the recorder, declared
// last, goes before the log, the shell and the views it uses.
class VideoRecorderTest : public testing::Test {
 protected:
  void SetUp() override {
    log_.makesFile = true;
    shell_.Show(PageIndex::kSummary);
  }
  void TearDown() override { shell_.Close(); }

  // Timers and posted messages move the recorder on, so the wait has to pump them; sleeping here
  // would leave the phase as it is.
  bool Reaches(Phase phase) {
    return shell_.PumpUntil([&] { return recorder_.CurrentPhase() == phase; });
  }
  bool WritesFrames(std::size_t count) {
    return shell_.PumpUntil([&] { return log_.FrameCount() >= count; });
  }

  tests::TemporaryFolder folder_;
  std::wstring documents_ = folder_.Path().wstring();
  // The recorder asks for the folder, the writer and this stamp through functions that read the
  // members, so a test can change them after the recorder is built.
  std::wstring stamp_ = TraceFileStamp();
  tests::WriterLog log_;
  tests::TestShell shell_;
  tests::DialogAnswerer dialogs_{shell_.messages};
  LiveHistory history_{shell_.messages, shell_.settings, shell_.snapshots};
  GraphClock clock_{shell_.messages, shell_.settings, shell_.snapshots, history_, shell_.animator};
  PlainView summary_{1}, power_{2}, performance_{3}, benchmarks_{4};
  VideoRecorder recorder_{shell_.messages,
                          shell_.poll,
                          shell_.settings,
                          history_,
                          clock_,
                          shell_.menus,
                          shell_.strip,
                          shell_.canvas,
                          {summary_, power_, performance_, benchmarks_},
                          {[this] { return documents_; },
                           [this] { return std::make_unique<tests::StandInWriter>(log_); }, [this] { return stamp_; }}};
};

TEST_F(VideoRecorderTest, GoesFromTheDialogToAFinishedFile) {
  constexpr int kGpuButton = 1009, kBenchmarksButton = 1011;
  dialogs_.answer = IDOK;
  dialogs_.inspect = [&](HWND dialog) {
    // No snapshot has been taken yet, so there is no GPU to offer.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kGpuButton)));
    SendDlgItemMessageW(dialog, kBenchmarksButton, BM_CLICK, 0, 0);
  };
  shell_.messages.RunCommand(IDM_NEW_RECORDING);
  EXPECT_EQ(recorder_.CurrentPhase(), Phase::kCountingDown);
  // During the countdown the command opens no second dialog, and the recording still goes ahead.
  shell_.messages.RunCommand(IDM_NEW_RECORDING);
  EXPECT_EQ(dialogs_.count, 1);

  ShowWindow(shell_.messages.Window(), SW_HIDE);
  ASSERT_TRUE(WritesFrames(3));
  ShowWindow(shell_.messages.Window(), SW_SHOW);
  // The next box is the report at the end, which has other controls, so both the answer and the
  // inspection have to change before the tray icon stops the recording.
  dialogs_.answer = IDNO;
  dialogs_.inspect = [](HWND) {};
  SendMessageW(shell_.messages.Window(), WM_APP_RECORDING_TRAY_ICON, 0, WM_RBUTTONUP);
  ASSERT_TRUE(Reaches(Phase::kIdle));
  EXPECT_EQ(dialogs_.count, 2);
  EXPECT_TRUE(recorder_.LastRecordingPath().ends_with(L".mp4"));
  EXPECT_TRUE(recorder_.LastRecordingSucceeded());
  EXPECT_EQ(log_.frames[0].firstPixel & 0xFFFFFF, benchmarks_.blue);
  EXPECT_GT(log_.frames[2].timeNs, log_.frames[1].timeNs);
}

TEST_F(VideoRecorderTest, PaintsTheChosenView) {
  // Clearing the log makes the wait for one frame count from this recording. That needs the
  // recorder to be idle, as it is at the start and after each call.
  const auto first_pixel_of = [&](RecordingView view) {
    log_.frames.clear();
    recorder_.StartRecording({view}, Report::kSilently);
    EXPECT_TRUE(WritesFrames(1));
    recorder_.StopRecording();
    EXPECT_TRUE(Reaches(Phase::kIdle));
    return log_.frames.at(0).firstPixel & 0xFFFFFF;
  };
  // Without a snapshot there is no processor to paint, and the frame stays black.
  EXPECT_EQ(first_pixel_of(RecordingView::kCpu), 0U);
  shell_.snapshots.Start();
  ASSERT_TRUE(shell_.PumpUntil([&] { return shell_.snapshots.LatestSnapshot() != nullptr; }));
  EXPECT_EQ(first_pixel_of(RecordingView::kSummary), summary_.blue);
  EXPECT_EQ(first_pixel_of(RecordingView::kPowerAndFreq), power_.blue);
  EXPECT_EQ(first_pixel_of(RecordingView::kCpu), performance_.blue);
  // The first pixel lies in the gap around the tiles. A value above 0xFF has some red or green in
  // it, which none of the plain views paints.
  EXPECT_GT(first_pixel_of(RecordingView::kGpu), 0xFFU);  // the background of two tiles
  EXPECT_EQ(dialogs_.count, 0);
}

TEST_F(VideoRecorderTest, ReportsAFailingEncoderOnce) {
  // Frames are counted from 0, so the first one reaches the file and the second fails.
  log_.failingFrame = 1;
  dialogs_.answer = IDNO;
  recorder_.StartRecording({}, Report::kToUser);
  ASSERT_TRUE(Reaches(Phase::kIdle));
  // A second notice of the end must change nothing: the count of dialogs stays at 1.
  SendMessageW(shell_.messages.Window(), WM_APP_RECORDING_FINISHED, 0, 0);
  EXPECT_EQ(dialogs_.count, 1);
  EXPECT_TRUE(recorder_.LastRecordingPath().ends_with(L".mp4"));  // the partial file
  EXPECT_FALSE(recorder_.LastRecordingSucceeded());
  EXPECT_FALSE(shell_.messages.IsTimerRunning(IDT_RECORDING_FRAME));
}

// Every text that the box shows, in the order of its controls.
std::wstring TextsOf(HWND dialog) {
  std::wstring texts;
  // The callback is a plain function and can capture nothing, so the string travels as the LPARAM.
  // Returning TRUE keeps the enumeration going.
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM into) {
        wchar_t text[512] = {};
        GetWindowTextW(child, text, 512);
        *reinterpret_cast<std::wstring*>(into) += std::wstring(text) + L"|";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

TEST_F(VideoRecorderTest, SaysWhyARecordingCannotStart) {
  // A file of this name makes it impossible to create a folder there.
  const std::wstring in_the_way = (folder_ / "in the way").wstring();
  tests::WriteBytes(in_the_way, "");
  stamp_ = L"1";
  tests::WriteBytes(folder_ / "ZORV_1.mp4", "");
  // With the plain name and the suffixes 2 to 999 taken, no name is left for this stamp.
  for (int suffix = 2; suffix <= 999; ++suffix)
    tests::WriteBytes(folder_ / ("ZORV_1-" + std::to_string(suffix) + ".mp4"), "");
  std::wstring shown;
  dialogs_.answer = IDCANCEL;
  dialogs_.inspect = [&](HWND dialog) { shown = TextsOf(dialog); };
  const std::wstring because = L"ZORV could not start the recording.\r\n\r\n";
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"", because + L"Windows could not tell where your Documents folder is."},
      {in_the_way, because + L"The folder " + in_the_way + L" could not be created."},
      {documents_, because + L"Every name for a recording of this minute is already taken in " + documents_ + L"."},
  };
  for (const auto& [documents, reason] : cases) {
    documents_ = documents;
    shown.clear();
    recorder_.StartRecording({}, Report::kToUser);
    // The refusal comes within the call itself, so the phase and the text can be checked without
    // pumping.
    EXPECT_EQ(recorder_.CurrentPhase(), Phase::kIdle);
    EXPECT_NE(shown.find(reason), std::wstring::npos) << shown;
  }
  EXPECT_EQ(dialogs_.count, 3);
}

// The writer makes its file before it fails to open, as the system's does when it has no encoder.
TEST_F(VideoRecorderTest, AFailedRecordingKeepsAndOffersItsFileOnlyWhenAFrameReachedIt) {
  // The writer fails to open, fails on its first frame, or fails on its third with two already in
  // the file. Only the last leaves something worth keeping.
  const struct {
    bool opens;
    std::size_t failingFrame;
    bool partial;
  } cases[] = {{false, SIZE_MAX, false}, {true, 0, false}, {true, 2, true}};
  for (const auto& [opens, failing_frame, partial] : cases) {
    log_.opens = opens;
    log_.failingFrame = failing_frame;
    log_.frames.clear();
    std::wstring shown;
    // The box offers Yes and No with a partial file and OK without one, so the answer has to be
    // picked from the text it shows.
    dialogs_.inspect = [&](HWND dialog) {
      shown = TextsOf(dialog);
      dialogs_.answer = shown.find(L"Show it in File Explorer?") != std::wstring::npos ? IDNO : IDOK;
    };
    recorder_.StartRecording({}, Report::kToUser);
    ASSERT_TRUE(Reaches(Phase::kIdle));
    ASSERT_TRUE(shell_.PumpUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown.find(L"Partial file:") != std::wstring::npos, partial) << shown;
    EXPECT_EQ(shown.find(L"Show it in File Explorer?") != std::wstring::npos, partial) << shown;
    EXPECT_EQ(shown.find(L"no video was written") != std::wstring::npos, !partial) << shown;
    EXPECT_FALSE(recorder_.LastRecordingSucceeded());
    EXPECT_EQ(std::filesystem::exists(recorder_.LastRecordingPath()), partial) << opens << failing_frame;
  }
}

TEST_F(VideoRecorderTest, StartsNothingWhileItIsFinishing) {
  // The writer notes its first frame and then waits inside WriteFrame. Stopping therefore cannot
  // complete, and the recorder stays in kFinishing until Release lets the writer go.
  log_.held = true;
  recorder_.StartRecording({}, Report::kSilently);
  EXPECT_TRUE(WritesFrames(1));
  recorder_.StopRecording();
  recorder_.StartRecording({}, Report::kSilently);
  EXPECT_EQ(recorder_.CurrentPhase(), Phase::kFinishing);
  log_.Release();
  EXPECT_TRUE(Reaches(Phase::kIdle));
}

TEST_F(VideoRecorderTest, TheKeyboardPressesTheButtonsAsAClickDoes) {
  const HWND strip = shell_.strip.Window();
  const auto press = [strip](WPARAM key) { SendMessageW(strip, WM_KEYDOWN, key, 0); };
  SetFocus(strip);
  dialogs_.answer = IDCANCEL;
  press(VK_LEFT);  // from the stop button round to the record button
  press(VK_RETURN);
  EXPECT_EQ(dialogs_.count, 1);
  EXPECT_EQ(recorder_.CurrentPhase(), Phase::kIdle);

  recorder_.StartRecording({}, Report::kSilently);
  ASSERT_TRUE(WritesFrames(1));
  press(VK_RIGHT);  // the clock is passed over
  press(VK_SPACE);
  EXPECT_TRUE(Reaches(Phase::kIdle));
}

// Stands in for the disk lights, left of the recording controls.
struct PaintedLamps final : IStripItem {
  int Width(int dpi) const override { return ScaleForDpi(36, dpi); }
  void Paint(const PaintContext&, const RECT& rect) override { painted = rect; }
  RECT painted{};
};

TEST_F(VideoRecorderTest, TheStopButtonStandsSixteenFromTheLamps) {
  PaintedLamps lamps;
  const HWND strip = shell_.strip.Window();
  shell_.strip.AddItem(StripSlot::kDiskLights, lamps);
  shell_.strip.Layout();
  // Paints at once, so that the lamps have noted their rect before it is read.
  UpdateWindow(strip);
  ASSERT_FALSE(IsEmpty(lamps.painted));
  const auto click = [&](int x) { SendMessageW(strip, WM_LBUTTONUP, 0, MAKELPARAM(x, Center(lamps.painted).y)); };
  const int stop_left = lamps.painted.right + ScaleForDpi(16, WindowDpi(strip));
  recorder_.StartRecording({}, Report::kSilently);
  // A recording started by call is under way at once, with no countdown. One pixel left of the
  // button does nothing, and the button's own first pixel stops it.
  click(stop_left - 1);
  EXPECT_EQ(recorder_.CurrentPhase(), Phase::kRecording);
  click(stop_left);
  EXPECT_TRUE(Reaches(Phase::kIdle));
}

TEST(RecordingFileName, IsNeverThatOfAnExistingFile) {
  const tests::TemporaryFolder folder;
  tests::WriteBytes(folder / "ZORV_1.mp4", "");
  // Leaves out 999, the last suffix tried. Once that is taken too, there is no name to give.
  for (int suffix = 2; suffix < 999; ++suffix)
    tests::WriteBytes(folder / ("ZORV_1-" + std::to_string(suffix) + ".mp4"), "");
  const std::wstring last = MakeRecordingFileName(folder.Path(), L"1").value();
  EXPECT_EQ(FileNameOf(last), L"ZORV_1-999.mp4");
  tests::WriteBytes(last, "");
  EXPECT_FALSE(MakeRecordingFileName(folder.Path(), L"1"));
}

TEST(RecordingClock, CountsFramesUpToItsLimit) {
  EXPECT_EQ(FormatRecordingClock(-1), L"00:00:00.00");
  // 3'723.999 seconds are 1 hour, 2 minutes and 3.999 seconds. The last two digits count frames at
  // 30 a second: 0.999 of 30 is 29.97, cut to 29. Times below zero show as zero, and times too
  // long stay at the highest reading.
  EXPECT_EQ(FormatRecordingClock(3'723'999'000'000), L"01:02:03.29");
  EXPECT_EQ(FormatRecordingClock(INT64_MAX), L"99:59:59.29");
}

TEST(DeviceTiles, FillTheFrameRowByRow) {
  // The last tile tells the grid: 5 tiles make three columns of (1280 - 4 * 10) / 3 = 413 and two
  // rows of 345, so the fifth starts at x = 10 + 423 = 433 and y = 10 + 355 = 365. An unfinished
  // row is not stretched.
  const std::pair<int, RECT> last_tiles[] = {{2, {645, 10, 1270, 710}},  {3, {856, 10, 1269, 710}},
                                             {4, {645, 365, 1270, 710}}, {5, {433, 365, 846, 710}},
                                             {7, {10, 482, 423, 708}},   {10, {327, 482, 634, 708}}};
  for (const auto& [count, tile] : last_tiles) {
    EXPECT_TRUE(LayoutDeviceTiles({0, 0, 1280, 720}, count, 10).back() == tile) << count;
  }
}

}  // namespace
}  // namespace zorv::host
