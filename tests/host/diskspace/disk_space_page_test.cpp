/*
 * Runs the disk space page inside a test shell, with a scripted scanner in place of a real walk
 * over the disk. A test may replace `scanner_`, then starts a scan by command, button or key, or
 * runs one inline, and pumps messages until the page's model or a timer shows the outcome. Atomics
 * carry steps and values between a test and a scanner that is still running. Prompts and menus
 * block their caller in a loop of their own, so timer callbacks set beforehand answer them.
 */
#include "host/diskspace/disk_space_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/value_format.h"
#include "host/shell/command_ids.h"
#include "tests/support/shell/test_shell.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

using Report = std::function<void(DiskScanUpdate)>;

// The record holds one file of 5 bytes, whose name shows up later as the block's label. An
// unfinished one stands at 0.5, which the status word shows as 50% if the target has an estimate.
DiskScanUpdate RecordOf(const wchar_t* name, bool finished) {
  return {.totalBytes = 5,
          .totalFiles = 1,
          .largestFiles = {{name, std::wstring(L"C:\\") + name, 5}},
          .progress = finished ? 1 : 0.5,
          .finished = finished};
}

class DiskSpacePageTest : public testing::Test {
 protected:
  // With the confirmation off, a stop takes effect without a modal prompt that would hold up the
  // test; the test of the prompt turns it back on.
  DiskSpacePageTest() {
    shell_.settings.Change([](AppSettings& settings) { settings.diskSpaceSuppressStopConfirm = true; });
    shell_.Show(PageIndex::kDiskSpace);
  }
  // The destructor's body runs before the members go, so the shell is closed while the page still
  // exists.
  ~DiskSpacePageTest() override { shell_.Close(); }

  void PumpFor(ULONGLONG milliseconds) {
    const ULONGLONG until = GetTickCount64() + milliseconds;
    shell_.PumpUntil([&] { return GetTickCount64() > until; });
  }
  bool AwaitStatus(std::wstring_view word) {
    return shell_.PumpUntil([&] { return page_.Model().statusWord == word; });
  }
  // The messages are sent, not posted, so both have been handled on return. The point is in client
  // coordinates.
  void Click(POINT point) {
    for (const UINT id : {WM_LBUTTONDOWN, WM_LBUTTONUP})
      SendMessageW(shell_.canvas.Window(), id, 0, POINTTOPOINTS(point));
  }
  // The last control both starts and stops a scan. Its place is read afresh for each click, so a
  // changed layout does no harm.
  void ClickLastButton() { Click(Center(page_.Geometry().controls.back())); }

  tests::TestShell shell_;
  DiskScanner scanner_ = [](const DiskScanRequest&, const Report& report) { report(RecordOf(L"only", true)); };
  std::atomic<int> stage_ = 0;
  // Declared last, the page is built after the members it refers to and destroyed before them. The
  // lambda looks up `scanner_` when a scan runs, so a test can replace the scanner after the page
  // exists, but must do so before it starts the scan.
  DiskSpacePage page_{shell_.messages,
                      shell_.poll,
                      shell_.settings,
                      shell_.pages,
                      shell_.menus,
                      shell_.canvas,
                      [this](const DiskScanRequest& request, const Report& report) { scanner_(request, report); }};
};

TEST_F(DiskSpacePageTest, ARestartWaitsForTheStoppedScanAndKeepsItsPictureMeanwhile) {
  // The first run reports, waits for the pause, sets stage 1, waits for the stop, reports once
  // more and then lingers until the test sets stage 2.
  scanner_ = [this](const DiskScanRequest& request, const Report& report) {
    // A second run that began before the first had ended would find stage 1 and take the first
    // run's path, so the wait for Finished below would fail.
    if (stage_ == 2) return report(RecordOf(L"new", true));
    report(RecordOf(L"old", false));
    while (!*request.paused && !request.stop.stop_requested()) Sleep(1);
    stage_ = 1;
    while (!request.stop.stop_requested()) Sleep(1);
    // The stop has been requested by now, so the page must drop this record: neither its label nor
    // its finished state may appear.
    report(RecordOf(L"late", true));
    // The count limits the wait to ten seconds or somewhat more, so a failed assertion cannot keep
    // the scanner running for good.
    for (int i = 0; i < 10'000 && stage_ != 2; ++i) Sleep(1);
  };
  ClickLastButton();
  ASSERT_TRUE(AwaitStatus(L"50%"));
  shell_.messages.RunCommand(IDM_DISK_SCAN_PAUSE);
  ASSERT_TRUE(shell_.PumpUntil([this] { return stage_ == 1; }));
  ClickLastButton();
  // The page turns idle within the click, though the scanner has not returned yet.
  EXPECT_EQ(page_.Model().statusWord, L"Idle");
  EXPECT_EQ(page_.Model().blocks.at(0).label, L"old");

  ClickLastButton();
  // In this time the late record could arrive or the new scan begin; the old label shows that
  // neither reached the page.
  PumpFor(100);
  EXPECT_EQ(page_.Model().blocks.at(0).label, L"old");
  stage_ = 2;
  ASSERT_TRUE(AwaitStatus(L"Finished"));
  EXPECT_EQ(page_.Model().blocks.at(0).label, L"new");
}

TEST_F(DiskSpacePageTest, ThroughAPauseTheBallsMoveUntilTheyRestAndThenWaitForAChange) {
  scanner_ = [](const DiskScanRequest& request, const Report& report) {
    report(RecordOf(L"first", false));
    while (!request.stop.stop_requested()) Sleep(1);
  };
  shell_.messages.RunCommand(IDM_DISK_SCAN_START);
  ASSERT_TRUE(AwaitStatus(L"50%"));
  shell_.messages.RunCommand(IDM_DISK_SCAN_PAUSE);
  PumpFor(500);  // the meter glides to the record's progress
  page_.Advance(DiskSpaceBallsView::kLongestAdvance);
  EXPECT_TRUE(page_.IsAnimating()) << "the ball is still on its way";

  // The page is advanced by hand, by at most 240 steps, so balls that never settle fail the next
  // check instead of looping for ever.
  for (int step = 0; step < 4 * 60 && page_.IsAnimating(); ++step) page_.Advance(DiskSpaceBallsView::kLongestAdvance);
  EXPECT_FALSE(page_.IsAnimating()) << "at rest";
  // Steps made by hand do not come from the canvas, so it is told to decide again whether its
  // timer is needed.
  shell_.canvas.UpdateAnimationTimer();
  EXPECT_FALSE(shell_.messages.IsTimerRunning(IDT_PAGE_ANIMATION));

  POINT middle = Center(page_.Geometry().view);
  // Wheel messages carry screen coordinates, unlike the button messages that Click sends.
  ClientToScreen(shell_.canvas.Window(), &middle);
  SendMessageW(shell_.canvas.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), POINTTOPOINTS(middle));
  EXPECT_TRUE(page_.IsAnimating());
  EXPECT_TRUE(shell_.messages.IsTimerRunning(IDT_PAGE_ANIMATION));

  shell_.messages.RunCommand(IDM_DISK_SCAN_STOP);
  for (int step = 0; step < 12; ++step) page_.Advance(DiskSpaceBallsView::kLongestAdvance);
  EXPECT_FALSE(page_.IsAnimating());
}

TEST_F(DiskSpacePageTest, AScanThatThrowsEndsAsAStoppedOneDoes) {
  // The exception follows a first record, and no finished record comes after it. The page has to
  // turn idle by itself and keep what was reported.
  scanner_ = [](const DiskScanRequest&, const Report& report) {
    report(RecordOf(L"partial", false));
    throw std::bad_alloc();
  };
  shell_.messages.RunCommand(IDM_DISK_SCAN_START);
  ASSERT_TRUE(AwaitStatus(L"Idle"));
  EXPECT_EQ(page_.Model().blocks.at(0).label, L"partial");
}

TEST_F(DiskSpacePageTest, BallsComeToRestAndAClickSelectsInEitherView) {
  page_.RunDiskSpaceScanInline(L"C:\\windows");
  EXPECT_TRUE(shell_.messages.IsTimerRunning(IDT_PAGE_ANIMATION));
  ASSERT_TRUE(shell_.PumpUntil([this] { return !shell_.messages.IsTimerRunning(IDT_PAGE_ANIMATION); }));
  // One file makes one ball, and it has come to rest over the middle of the view.
  Click(Center(page_.Geometry().view));
  EXPECT_EQ(page_.Selection().value().detail, L"C:\\only");

  shell_.messages.RunCommand(IDM_DISK_BLOCK_VIEW);
  EXPECT_EQ(shell_.settings->GetUiString("diskSpaceVisual"), "Block View");
  EXPECT_FALSE(page_.Selection());
  EXPECT_FALSE(page_.IsAnimating());
  Click(Center(page_.Geometry().view));
  // A block's detail is the folder of its file, so `C:\only` gives `C:`, where the ball gave the
  // whole path.
  EXPECT_EQ(page_.Selection().value().detail, L"C:");
}

// Stops the scan from the prompt that opens next, and keeps what the prompt said.
std::wstring prompt_texts;
// The prompt runs a message loop inside the stop command, and a timer without a window still fires
// there. Until a visible dialog is found by the system's dialog class, the callback just returns
// and the next tick tries again.
void CALLBACK StopFromPrompt(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND prompt = FindWindowW(L"#32770", nullptr);
  if (!prompt || !IsWindowVisible(prompt)) return;
  KillTimer(nullptr, timer);
  prompt_texts.clear();
  EnumChildWindows(
      prompt,
      [](HWND child, LPARAM) {
        // A text of 512 characters or more is cut to 511 and the terminator.
        wchar_t text[512] = {};
        GetWindowTextW(child, text, 512);
        prompt_texts += std::wstring(text) + L"|";
        return TRUE;
      },
      0);
  // The prompt's stop choice has this id. The message is posted, so the callback returns before
  // the dialog acts on it.
  constexpr int kStopScanning = 100;
  PostMessageW(prompt, WM_COMMAND, kStopScanning, 0);
}

TEST_F(DiskSpacePageTest, AFolderBelowTheRootOfItsVolumeIsScannedWithoutAnEstimate) {
  shell_.settings.Change([](AppSettings& settings) { settings.diskSpaceSuppressStopConfirm = false; });
  std::atomic<std::uint64_t> expected = 0;
  scanner_ = [&](const DiskScanRequest& request, const Report& report) {
    // An inline scan passes no pause flag. Here it only makes the folder the page's target, so it
    // finishes at once and leaves `expected` alone.
    if (!request.paused) return report(RecordOf(L"inline", true));
    expected = request.expectedBytes;
    report(RecordOf(L"part", false));
    while (!request.stop.stop_requested()) Sleep(1);
  };
  // The same record at 0.5 reads 50% for the root but only Scanning for the folder, whose request
  // carries 0 expected bytes.
  const struct {
    const wchar_t* folder;
    bool estimated;
    const wchar_t* statusWord;
  } cases[] = {{L"C:\\windows", false, L"Scanning"}, {L"C:\\", true, L"50%"}};
  for (const auto& [folder, estimated, status_word] : cases) {
    page_.RunDiskSpaceScanInline(folder);
    // The start value is not zero, so the folder's check holds only if the scan really delivered
    // 0.
    expected = UINT64_MAX;
    shell_.messages.RunCommand(IDM_DISK_SCAN_START);
    EXPECT_TRUE(AwaitStatus(status_word)) << folder << ": " << page_.Model().statusWord;
    EXPECT_EQ(expected > 0, estimated) << folder;
    // The timer must be set first, since the stop command returns only after the prompt has
    // closed.
    SetTimer(nullptr, 0, 20, StopFromPrompt);
    shell_.messages.RunCommand(IDM_DISK_SCAN_STOP);
    EXPECT_EQ(page_.Model().statusWord, L"Idle");
    const std::wstring how_far =
        estimated ? L"The scan is 50% through." : L"The scan has measured " + FormatBytes(5) + L".";
    EXPECT_NE(prompt_texts.find(how_far + L" Stopping keeps what has been measured"), std::wstring::npos)
        << prompt_texts;
  }
}

// Picks an entry of the menu that opens next: Down as often as given, then Enter.
int menu_downs = 0;
// An open menu also runs its own loop, and its window has the system's menu class.
void CALLBACK PickFromMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND menu = FindWindowW(L"#32768", nullptr);
  if (!menu || !IsWindowVisible(menu)) return;
  KillTimer(nullptr, timer);
  // The first Down highlights the first entry, so 2 picks the second. Posted keys are handled in
  // order once the callback has returned.
  for (int i = 0; i < menu_downs; ++i) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(DiskSpacePageTest, AnotherTargetShowsNothingOfTheLastScanUntilItIsScanned) {
  shell_.settings.Change([](AppSettings& settings) { settings.visualFrameRate = 0; });  // balls in place at once
  const auto choose_first_drive = [this] {
    menu_downs = 2;  // past "Choose Folder…"
    SetTimer(nullptr, 0, 20, PickFromMenu);
    Click(Center(page_.Geometry().controls.front()));
  };
  page_.RunDiskSpaceScanInline(L"C:\\");
  choose_first_drive();
  EXPECT_EQ(page_.Model().statusWord, L"Finished") << "the same drive again";

  page_.RunDiskSpaceScanInline(L"C:\\windows");
  Click(Center(page_.Geometry().view));
  // Without a selection here, the later check that it is gone would prove nothing.
  ASSERT_TRUE(page_.Selection());
  choose_first_drive();
  EXPECT_NE(page_.Model().targetText, L"windows");
  EXPECT_EQ(page_.Model().statusWord, L"Idle");
  EXPECT_EQ(page_.Model().summary, L"Not scanned");
  EXPECT_TRUE(page_.Model().blocks.empty());
  EXPECT_FALSE(page_.Selection());
  EXPECT_FALSE(page_.IsAnimating());

  // The folder has gone by the time the page is shown again, and the first drive stands in for it.
  std::optional<tests::TemporaryFolder> folder(std::in_place);
  page_.RunDiskSpaceScanInline(folder->Path().wstring());
  folder.reset();
  page_.Refresh();
  EXPECT_EQ(page_.Model().statusWord, L"Idle");
  EXPECT_TRUE(page_.Model().blocks.empty());
}

// How many of the progress meter's cells are lit on screen.
int LitMeterPixels(HWND canvas, const RECT& meter) {
  // Colours are read back from the window along one row at half the meter's height. A pixel is lit
  // if green is above 200, red below 150 and blue below 100.
  const WindowDc screen(canvas);
  int lit = 0;
  for (int x = meter.left; x < meter.right; ++x) {
    const COLORREF pixel = GetPixel(screen.Get(), x, (meter.top + meter.bottom) / 2);
    if (GetGValue(pixel) > 200 && GetRValue(pixel) < 150 && GetBValue(pixel) < 100) ++lit;
  }
  return lit;
}

TEST_F(DiskSpacePageTest, TheMeterShowsTheProgressOfTheRecordShownAndNothingWithoutOne) {
  page_.RunDiskSpaceScanInline(L"C:\\windows");
  // A second gives the meter time to glide to the record's progress of 1.
  PumpFor(1000);
  EXPECT_GT(LitMeterPixels(shell_.canvas.Window(), page_.Geometry().progressBar),
            Width(page_.Geometry().progressBar) / 3);

  menu_downs = 2;  // the first drive
  SetTimer(nullptr, 0, 20, PickFromMenu);
  Click(Center(page_.Geometry().controls.front()));
  ASSERT_EQ(page_.Model().summary, L"Not scanned");
  PumpFor(1000);
  EXPECT_EQ(LitMeterPixels(shell_.canvas.Window(), page_.Geometry().progressBar), 0);
  EXPECT_FALSE(page_.IsAnimating());
}

TEST_F(DiskSpacePageTest, LeftThenEnterStartsAScan) {
  for (const WPARAM key : {VK_DOWN, VK_LEFT, VK_RETURN}) {  // Down finds no item to go to yet
    MSG message{shell_.canvas.Window(), WM_KEYDOWN, key, 1};
    IsDialogMessageW(shell_.messages.Window(), &message);
  }
  // There are no blocks before the first scan, so a single one proves that Enter started it.
  EXPECT_TRUE(shell_.PumpUntil([this] { return !page_.Model().blocks.empty(); }));
}

TEST_F(DiskSpacePageTest, FromTheHeaderTheKeyboardGoesDownToTheBallsAndBlocksAndSelectsThemAsAClickDoes) {
  shell_.settings.Change([](AppSettings& settings) { settings.visualFrameRate = 0; });
  scanner_ = [this](const DiskScanRequest&, const Report& report) {
    // The inline scan makes this 1, and the scan started by keyboard at the end makes it 2.
    ++stage_;
    DiskScanUpdate record = RecordOf(L"only", true);
    record.largestFiles = {{L"large", L"C:\\large", 4}, {L"middle", L"C:\\middle", 2}, {L"small", L"C:\\small", 1}};
    report(record);
  };
  page_.RunDiskSpaceScanInline(L"C:\\windows");
  ASSERT_GT(page_.Model().blocks.size(), 1u);
  const auto press = [this](std::initializer_list<WPARAM> keys) {
    for (const WPARAM key : keys) {
      MSG message{shell_.canvas.Window(), WM_KEYDOWN, key, 1};
      IsDialogMessageW(shell_.messages.Window(), &message);
    }
  };
  const auto selected = [this] { return page_.Selection() ? page_.Selection()->label : L""; };

  SetFocus(shell_.canvas.Window());
  press({VK_RIGHT, VK_DOWN, VK_RETURN});
  const std::wstring first_ball = selected();
  EXPECT_FALSE(first_ball.empty());
  // Selecting by key must not leave the mouse captured, as a button press without its release
  // could.
  EXPECT_EQ(GetCapture(), nullptr);
  // Where the balls lie is not fixed here, so the arrows are tried in turn until Space selects a
  // different ball.
  for (const WPARAM arrow : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
    press({arrow, VK_SPACE});
    if (selected() != first_ball) break;
  }
  EXPECT_NE(selected(), first_ball) << "an arrow leads to another ball";

  shell_.messages.RunCommand(IDM_DISK_BLOCK_VIEW);
  press({VK_RETURN});  // on the first of what the view shows now
  EXPECT_EQ(selected(), page_.Model().blocks[0].label);
  press({VK_RIGHT, VK_RETURN});
  EXPECT_EQ(selected(), page_.Model().blocks[1].label);
  press({VK_LEFT, VK_UP, VK_LEFT, VK_RETURN});
  EXPECT_TRUE(shell_.PumpUntil([this] { return stage_ == 2; })) << "up from the first block to the header, to Start";
}

TEST_F(DiskSpacePageTest, WithoutMotionTheBallsAreThereAtOnce) {
  shell_.settings.Change([](AppSettings& settings) { settings.visualFrameRate = 0; });
  page_.RunDiskSpaceScanInline(L"C:\\windows");
  // Nothing is pumped or advanced before the click, so the ball must be in place already.
  Click(Center(page_.Geometry().view));
  EXPECT_TRUE(page_.Selection());
}

TEST_F(DiskSpacePageTest, RemembersADriveButNoFolderNorACapacityThatIsNotTheTargets) {
  page_.RunDiskSpaceScanInline(L"C:\\");
  EXPECT_EQ(shell_.settings->GetUiString("diskSpaceTarget"), "C:\\");
  EXPECT_GT(page_.Model().capacity.totalBytes, 0u);
  // The scripted scanner reads no disk, so a path that does not exist can be scanned too. The
  // folder removes the stored drive, and the capacity falls to 0 instead of staying that of `C:\`.
  page_.RunDiskSpaceScanInline(L"B:\\gone");
  EXPECT_FALSE(shell_.settings->FindUiString("diskSpaceTarget"));
  EXPECT_EQ(page_.Model().capacity.totalBytes, 0u);
}

}  // namespace
}  // namespace zorv::host
