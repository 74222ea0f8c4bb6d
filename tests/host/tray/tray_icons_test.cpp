#include "host/tray/tray_icons.h"

#include <gtest/gtest.h>

#include <map>

#include "host/shell/window_messages.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

class TrayIconsTest : public testing::Test, IDeviceNavigator {
 protected:
  TrayIconsTest() { shell_.Show(PageIndex::kSummary); }
  ~TrayIconsTest() override { shell_.Close(); }

  void OpenDevice(const core::SeriesKey&) override {}
  void OpenDeviceOfKind(core::DeviceKind kind) override { opened_ = kind; }

  BOOL Notify(DWORD action, const NOTIFYICONDATAW& icon) {
    if (action == NIM_DELETE)
      tooltips_.erase(icon.uID);
    else if (taskbar_runs_)
      tooltips_[icon.uID] = icon.szTip;
    return taskbar_runs_;
  }
  HWND Window() const { return shell_.messages.Window(); }
  void Click(UINT id) const { SendMessageW(Window(), WM_APP_TRAY_ICON, 0, MAKELPARAM(NIN_SELECT, id)); }

  bool taskbar_runs_ = true;
  std::map<UINT, std::wstring> tooltips_;
  std::optional<core::DeviceKind> opened_;
  tests::TestShell shell_;
  TrayIcons tray_{shell_.messages, shell_.settings, shell_.snapshots, *this,
                  [this](DWORD action, NOTIFYICONDATAW* icon) { return Notify(action, *icon); }};
};

TEST_F(TrayIconsTest, ChosenGadgetsAppearLeadToTheirDeviceAndOutliveExplorer) {
  shell_.settings.Change([](AppSettings& settings) {
    for (const UiFlag& gadget : ui::kTrayGadgets) settings.SetUiFlag(gadget, false);
    settings.SetLiveTrayIcons(true);
  });
  EXPECT_EQ(tray_.ChosenGadgetNames(), L"CPU Meter, Memory Used");
  shell_.snapshots.Start();
  ASSERT_TRUE(shell_.PumpUntil([&] { return tooltips_.size() == 2; }));
  EXPECT_TRUE(tooltips_.rbegin()->second.ends_with(L" / 32.0 GB"));
  Click(tooltips_.rbegin()->first);
  EXPECT_EQ(opened_, core::DeviceKind::kMemory);

  tooltips_.clear();
  SendMessageW(Window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_EQ(tooltips_.size(), 2u);
  shell_.settings.SetFlag(ui::kLiveTrayIcon, false);
  EXPECT_TRUE(tooltips_.empty());
}

TEST_F(TrayIconsTest, TheWindowHidesOnlyWhileAnIconLeadsBack) {
  shell_.settings.Change([](AppSettings& settings) { settings.hideWhenMinimized = true; });
  ShowWindow(Window(), SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(Window()));
  ASSERT_EQ(tooltips_.size(), 1u);
  Click(tooltips_.begin()->first);
  EXPECT_TRUE(IsWindowShowing(Window()));
  EXPECT_TRUE(tooltips_.empty());

  taskbar_runs_ = false;
  ShowWindow(Window(), SW_MINIMIZE);
  EXPECT_TRUE(IsWindowVisible(Window()));
}

TEST(GadgetMeter, AnUnmeasuredValueDoesNotLookLikeZero) {
  const auto picture = [](std::optional<double> level) {
    return DrawGadgetMeter(TrayGadget::kCpuMeter, {{level}}, 16, {});
  };
  EXPECT_NE(picture(std::nullopt), picture(0));
  EXPECT_NE(picture(0), picture(1));
  EXPECT_EQ(ReadGadgetMeter(TrayGadget::kGpuHistory, {}, {}).tooltip, L"GPU History: Unavailable");
}

}  // namespace
}  // namespace zorv::host
