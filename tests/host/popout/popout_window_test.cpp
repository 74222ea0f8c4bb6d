/*
 * Drives a real pop-out window through settings, menu commands and mouse messages, and checks its
 * styles, bounds, pixels and the links it follows. The fixture records three snapshots and then
 * switches the pop-out on, so each of its tests starts with a painted window and some history.
 * Messages are sent synchronously, so results can be checked right after a click or command. The
 * last two tests look at the model behind the painting, one of them without any window.
 */
#include "host/popout/popout_window.h"

#include <gtest/gtest.h>

#include "host/render/rect.h"
#include "host/shell/command_ids.h"
#include "tests/support/full_machine.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

// Keeps the last device and process that a click asked for; an empty optional means that no such
// click arrived.
struct RecordingLinks final : IDeviceNavigator, IProcessNavigator, IProcessIcons {
  void OpenDevice(const core::SeriesKey& key) override { device = key; }
  void OpenDeviceOfKind(core::DeviceKind) override {}
  void RevealProcessRow(const core::ProcessKey& key) override { process = key; }
  HICON ProcessIconFor(const core::ProcessSnapshot&) override { return nullptr; }

  std::optional<core::SeriesKey> device;
  std::optional<core::ProcessKey> process;
};

class PopoutWindowTest : public testing::Test {
 protected:
  // Skin 0 is the classic one and skin 1 a copy of it with rows, which makes IDM_SKIN_FIRST + 1
  // the command for rows.
  PopoutWindowTest() {
    on_disk_.skins = {ClassicSkin(), ClassicSkin()};
    on_disk_.skins[1].id = "rows";
    on_disk_.skins[1].meterStyle = SkinMeterStyle::kRows;
    // Each snapshot must be installed before it is recorded. The three rounds give the graphs the
    // three points that the network test counts.
    for (const std::uint64_t sequence : {1, 2, 3}) {
      shell_.snapshots.InstallFixture(tests::MakeFullMachineSnapshot({.sequence = sequence}));
      history_.RecordSnapshot();
    }
    menu_.SetPopoutMode(PopoutMode::kNormal);
    // No message loop runs here, so the first painting has to be forced.
    UpdateWindow(popout_.Window());
  }
  // Closes the shell while the members that refer to it still exist, since they are destroyed
  // after this body.
  ~PopoutWindowTest() override { shell_.Close(); }

  RECT Bounds() const {
    RECT rect{};
    GetWindowRect(popout_.Window(), &rect);
    return rect;
  }

  // Recomputes the layout from the current client size and skin, so call it anew after either
  // changes. It has to agree with the window's own layout, or clicks would miss their cells.
  PopoutLayout Layout() { return LayOutPopout(ClientRect(popout_.Window()), skins_.CurrentSkin(), 96, {32, 12}, 16); }

  void Click(const RECT& rect) {
    SendMessageW(popout_.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Center(rect).x, Center(rect).y));
  }

  // Stays 0 if the window has no layered attributes to read.
  BYTE Alpha() const {
    BYTE alpha = 0;
    GetLayeredWindowAttributes(popout_.Window(), nullptr, &alpha, nullptr);
    return alpha;
  }

  // The order matters: members are built from those above them and destroyed in reverse, so the
  // window goes first and the shell last.
  tests::TestShell shell_;
  LiveHistory history_{shell_.messages, shell_.settings, shell_.snapshots};
  SkinLoadResult on_disk_;
  RecordingLinks links_;
  SkinLibrary skins_{shell_.settings, [this] { return on_disk_; }};
  PopoutMenu menu_{shell_.messages, shell_.settings, shell_.menus, skins_};
  PopoutWindow popout_{shell_.messages, shell_.settings, shell_.snapshots,
                       history_,        shell_.pages,    shell_.animator,
                       skins_,          menu_,           {links_, links_, links_}};
};

TEST_F(PopoutWindowTest, FollowsTheSettings) {
  EXPECT_TRUE(IsWindowVisible(popout_.Window()));
  menu_.SetPopoutMode(PopoutMode::kTopMost);
  EXPECT_TRUE(GetWindowLongW(popout_.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  menu_.SetPopoutMode(PopoutMode::kDesktop);
  EXPECT_FALSE(GetWindowLongW(popout_.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST);

  shell_.settings.Change([](AppSettings& settings) { settings.popoutOpacity = 0.5; });
  // Half of 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(Alpha(), 128);
  SendMessageW(popout_.Window(), WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(Alpha(), 255);
  // The pointer still counts as over the window, so the change must take effect without another
  // mouse message.
  shell_.settings.Change([](AppSettings& settings) { settings.popoutOpaqueOnHover = false; });
  EXPECT_EQ(Alpha(), 128);

  Click(Layout().closeButton);
  EXPECT_EQ(popout_.Window(), nullptr);
  EXPECT_EQ(shell_.settings->Read(ui::kPopoutMode), PopoutMode::kOff);
}

TEST_F(PopoutWindowTest, EachSkinKeepsItsOwnSize) {
  const RECT resized = RectAt(50, 60, 400, 300);
  shell_.messages.RunCommand(IDM_SKIN_FIRST + 1);
  PlaceWindow(popout_.Window(), resized);
  shell_.messages.RunCommand(IDM_SKIN_FIRST);
  // The position is shared between skins, so the window stays at 50, 60 and only its size goes
  // back to that of the classic skin.
  EXPECT_TRUE(Bounds() == RectAt(50, 60, 320, 392));
  shell_.messages.RunCommand(IDM_SKIN_FIRST + 1);
  EXPECT_TRUE(Bounds() == resized);
  // Switching off and on makes the window anew, so the size must come from what was stored.
  menu_.SetPopoutMode(PopoutMode::kOff);
  menu_.SetPopoutMode(PopoutMode::kNormal);
  EXPECT_TRUE(Bounds() == resized);
}

TEST_F(PopoutWindowTest, ClicksWorkBeforeAnyPageHasListedDevices) {
  Click(Layout().auxiliaryCells[1]);
  EXPECT_EQ(links_.device.value().kind, core::DeviceKind::kNetwork);
  Click(Layout().ProcessRow(0));
  // AttributableProcesses holds indices into the snapshot's processes, not the processes
  // themselves.
  EXPECT_EQ(links_.process, shell_.snapshots.DisplaySnapshot()->processes[history_.AttributableProcesses()[0]].key);
}

TEST_F(PopoutWindowTest, ADeviceOpensAsTheFirstOfItsKindInTheUsersOwnOrder) {
  // With the combined entry hidden, the disks have rows of their own that can be reordered.
  history_.SetCombinedDeviceShown(core::DeviceKind::kStorage, false);
  std::vector<std::size_t> disks;
  for (std::size_t row = 0; row < history_.Devices().Rows().size(); ++row) {
    if (history_.Devices().Rows()[row].series.kind == core::DeviceKind::kStorage) disks.push_back(row);
  }
  // With a single disk the move would change nothing and the test would prove nothing.
  ASSERT_GE(disks.size(), 2u);
  // Copied before the move, after which the row numbers in disks are out of date.
  const core::SeriesKey last = history_.Devices().Rows()[disks.back()].series;
  history_.MoveDevice(disks.back(), disks.front());
  Click(Layout().auxiliaryCells[0]);
  EXPECT_EQ(links_.device, last);
}

TEST_F(PopoutWindowTest, ReloadingTakesUpEditedTypography) {
  // Paints what is pending, then copies a strip of the header. The pixels are returned as a vector
  // because the surface ends with the lambda.
  const auto header_pixels = [this] {
    UpdateWindow(popout_.Window());
    DibSurface copy;
    BitBlt(copy.Ensure(200, 30), 0, 0, 200, 30, WindowDc(popout_.Window()).Get(), 20, 4, SRCCOPY);
    return std::vector(copy.Pixels().begin(), copy.Pixels().end());
  };
  const auto before = header_pixels();
  // Reloading unchanged skins must give the same pixels; otherwise the difference below could not
  // be put down to the font.
  shell_.messages.RunCommand(IDM_RELOAD_SKINS);
  EXPECT_TRUE(header_pixels() == before);
  on_disk_.skins[0].titleFont.size = 20;
  shell_.messages.RunCommand(IDM_RELOAD_SKINS);
  EXPECT_FALSE(header_pixels() == before);
}

TEST_F(PopoutWindowTest, TheNetworkGraphEndsAtTheMetersValue) {
  const PopoutModel model =
      BuildPopoutModel(shell_.snapshots.DisplaySnapshot().get(), history_.PopoutDevices(), history_.Graphs(), true);
  const PopoutMeter& network = model.Meter(SkinChannelKind::kNetwork);
  ASSERT_EQ(network.history.size(), 3u);
  // Rules out a match between two zeros.
  EXPECT_GT(network.percent, 0);
  EXPECT_NEAR(network.history.back(), network.percent.value(), 0.01);
}

TEST(PopoutModel, InventsNothingBeforeTheFirstSnapshot) {
  const PopoutModel model = BuildPopoutModel(nullptr, {}, GraphHistory{}, true);
  for (const PopoutMeter& meter : model.meters) EXPECT_FALSE(meter.percent);
  for (const PopoutAuxiliaryCell& cell : model.auxiliaryRow) {
    // Looks for digits because a made-up zero would show up as one.
    for (const std::wstring& line : cell.lines) EXPECT_EQ(line.find_first_of(L"0123456789"), line.npos) << line;
  }
}

}  // namespace
}  // namespace zorv::host
