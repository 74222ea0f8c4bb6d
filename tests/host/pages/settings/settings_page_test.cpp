/*
 * Operates the settings page through its Win32 controls in a test shell, and checks the settings
 * table, the card layout and the typed interlude without the page's controls. A test finds a
 * control by its id, sends it what a click or choice would, and then reads the settings, the
 * controls or the neighbours' records. Effects that may come with a later message are awaited with
 * PumpUntil. The shell must be shown after the page exists and closed before it goes, which the
 * fixture's constructor and destructor see to.
 */
#include "host/pages/settings/settings_page.h"

#include <gtest/gtest.h>
#include <windowsx.h>

#include <commctrl.h>

#include "host/settings/settings_json.h"
#include "host/shell/control_ids.h"
#include "host/shell/window_messages.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

// Plays both of the page's outside services. It records a request for replacement but goes on
// reporting it as disabled, which is how a refusal looks to the page.
struct Neighbours final : ITrayGadgets, IReplacementSwitch {
  std::wstring ChosenGadgetNames() const override { return L"None"; }
  void ShowTrayMeterMenu(HWND, POINT) override {}
  bool IsReplacementEnabled() const override { return false; }
  void RequestReplacement(HWND, bool enabled) override { requested = enabled; }

  bool requested = false;
};

// Claims to play but never reports an end, so a test has to post the message for the end of the
// clip itself.
struct SilentPlayer final : IClipPlayer {
  bool Play(std::string_view) override { return true; }
  void Stop() override {}
};

class SettingsPageTest : public testing::Test {
 protected:
  // The body runs after the members are built, so the page is already there when the shell shows
  // it.
  SettingsPageTest() { shell_.Show(PageIndex::kSettings); }
  // Likewise this runs before the members are destroyed, so the window closes while the page still
  // lives.
  ~SettingsPageTest() override { shell_.Close(); }

  // The controls sit in the container, not directly in the window. Pass the panel to look there
  // instead of in the main window. If the container is missing, the result is null.
  HWND Control(int id, HWND top_level = nullptr) const {
    return GetDlgItem(GetDlgItem(top_level ? top_level : shell_.messages.Window(), IDC_SETTINGS_CONTAINER), id);
  }
  static void Click(HWND toggle) { SendMessageW(toggle, BM_CLICK, 0, 0); }
  // Setting a combo box's selection from code sends no CBN_SELCHANGE, so the parent is told by
  // hand, as if the user had chosen.
  static void Choose(HWND list, int index) {
    ComboBox_SetCurSel(list, index);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  }

  tests::TestShell shell_;
  Neighbours neighbours_;
  // Declared last because it takes references to the shell and the neighbours, and so is destroyed
  // before them.
  SettingsPage page_{shell_.messages,
                     shell_.pages,
                     shell_.menus,
                     {shell_.settings, neighbours_, neighbours_},
                     std::make_unique<SilentPlayer>()};
};

// Writes each position into fresh settings, sends them through the file's text and reads the
// position back. Fresh settings keep one row's value from hiding another's loss.
TEST(SettingRows, EveryPositionSurvivesTheFile) {
  for (const auto sections : {SettingsPageSections(), ColorsWindowSections()}) {
    for (const SettingSection& section : sections) {
      for (const SettingRow& row : section.rows) {
        // With three choices the last position is 2. Without choices it is the range's highest but
        // at least 1, so that a row whose highest is 0 is still tried both off and on.
        const int last = row.choices ? static_cast<int>(row.choices().size()) - 1 : std::max(row.range.highest, 1);
        // A row that has no write binding is skipped by the loop's condition.
        for (int position = row.range.lowest; row.binding.write && position <= last; ++position) {
          AppSettings settings;
          row.binding.write(settings, position);
          EXPECT_EQ(row.binding.read(ReadSettings(WriteSettings(settings)).settings), position) << row.id;
        }
      }
    }
  }
}

TEST(SettingsLayout, TakesASecondColumnWhenThereIsRoom) {
  // Cards in one column share their left edge, so the number of distinct left edges is the number
  // of columns.
  const auto columns = [](int width) {
    std::set<int> lefts;
    for (const SettingCardLayout& card : LayoutSettingsPage(SettingsPageSections(), width, 96).cards)
      lefts.insert(card.card.left);
    return lefts.size();
  };
  EXPECT_EQ(columns(695), 1u);
  EXPECT_EQ(columns(696), 2u);
}

TEST_F(SettingsPageTest, ControlsChangeTheirSettingsAndFollowThem) {
  Choose(Control(IDC_START_PAGE), 12);
  Choose(Control(IDC_HISTORY_MULTIPLIER), 0);
  Click(Control(IDC_COMPRESS_HISTORY));
  EXPECT_EQ(shell_.settings->GetUiString(ui::kDefaultStartPage), "disk-space");
  EXPECT_EQ(shell_.settings->graphHistoryMultiplier, 4);
  EXPECT_TRUE(shell_.PumpUntil([&] { return !IsWindowEnabled(Control(IDC_HISTORY_MULTIPLIER)); }));

  // This change comes from outside the page, so the test waits for the page to follow before it
  // reads the slider.
  shell_.settings.Change([](AppSettings& settings) { settings.popoutOpacity = 0.42; });
  EXPECT_TRUE(shell_.PumpUntil([&] { return IsWindowEnabled(Control(IDC_OPAQUE_ON_HOVER)); }));
  EXPECT_EQ(SendMessageW(Control(IDC_POPOUT_OPACITY), TBM_GETPOS, 0, 0), 8);
}

// The click reaches the neighbour, which still reports the replacement as disabled. The switch
// must show that state rather than the click.
TEST_F(SettingsPageTest, ARefusedReplacementLeavesItsSwitchOff) {
  Click(Control(IDC_REPLACEMENT));
  EXPECT_TRUE(neighbours_.requested);
  EXPECT_EQ(Button_GetCheck(Control(IDC_REPLACEMENT)), BST_UNCHECKED);
}

TEST_F(SettingsPageTest, ItsScrollBarIsDisabledRatherThanHiddenWhenThePageFits) {
  const HWND form = GetDlgItem(shell_.messages.Window(), IDC_SETTINGS_CONTAINER);
  const auto bar_state = [&] {
    SCROLLBARINFO bar{.cbSize = sizeof(bar)};
    // Element 0 holds the state of the bar as a whole. A failed call counts as invisible, so it
    // can pass neither for a disabled bar nor for a usable one.
    return GetScrollBarInfo(form, OBJID_VSCROLL, &bar) ? bar.rgstate[0] : STATE_SYSTEM_INVISIBLE;
  };
  SetWindowPos(shell_.messages.Window(), nullptr, 0, 0, 1900, 1180, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(shell_.PumpUntil([&] { return (bar_state() & STATE_SYSTEM_UNAVAILABLE) != 0; }));
  EXPECT_FALSE(bar_state() & STATE_SYSTEM_INVISIBLE);

  SetWindowPos(shell_.messages.Window(), nullptr, 0, 0, 900, 500, SWP_NOZORDER | SWP_NOACTIVATE);
  // A state of 0 means neither disabled nor hidden.
  EXPECT_TRUE(shell_.PumpUntil([&] { return bar_state() == 0; }));
}

TEST_F(SettingsPageTest, MovesIntoItsPanelAndBack) {
  // Looked up anew at each use, since the panel may not exist yet. IsWindowVisible is false for a
  // null handle, so both waits work without a check.
  const auto panel = [] { return FindWindowW(L"ZORV.TaskManager.SettingsPanel", nullptr); };
  Click(Control(IDC_SETTINGS_AS_DIALOG));
  ASSERT_TRUE(shell_.PumpUntil([&] { return IsWindowVisible(panel()); }));
  EXPECT_EQ(shell_.pages.CurrentPage(), PageIndex::kSummary);

  // The form now lives in the panel, so the same switch has to be sought there.
  Click(Control(IDC_SETTINGS_AS_DIALOG, panel()));
  EXPECT_TRUE(shell_.PumpUntil([&] { return !IsWindowVisible(panel()); }));
  EXPECT_EQ(shell_.pages.CurrentPage(), PageIndex::kSettings);
  EXPECT_EQ(Button_GetCheck(Control(IDC_SETTINGS_AS_DIALOG)), BST_UNCHECKED);
}

// A list that is open holds the mouse. Were it hidden by the change, every click after it would go nowhere.
TEST_F(SettingsPageTest, AnOpenListKeepsTheMouseOnlyWhileItShowsAcrossAChangeOfTheme) {
  const HWND list = Control(IDC_APPLICATION_FONT);
  // Whatever theme the shell starts with, the second round is a real change.
  for (const ThemeSetting theme : {ThemeSetting::kDark, ThemeSetting::kLight}) {
    const LPARAM inside = MAKELPARAM(10, 10);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageW(list, WM_LBUTTONUP, 0, inside);
    // Without an open list there would be no capture and the check below would pass for nothing.
    ASSERT_TRUE(ComboBox_GetDroppedState(list));

    shell_.settings.Change([](AppSettings& settings, ThemeSetting chosen) { settings.theme = chosen; }, theme);
    shell_.PumpUntil([] { return true; });
    const HWND capture = GetCapture();
    EXPECT_TRUE(!capture || IsWindowVisible(capture)) << static_cast<int>(theme);
    // Closes the list and frees the mouse so that the next round starts from a closed one.
    ComboBox_ShowDropdown(list, FALSE);
    ReleaseCapture();
  }
}

// "ununWIND" completes although its first two letters are a false start, and in mixed case. A
// pause of 2000 ms between keys is still allowed, 2001 ms is not, and a space breaks the row.
TEST(InterludeWord, NeedsItsLettersInARowAndWithoutALongPause) {
  const auto completes = [](std::wstring_view typed, std::uint64_t pause_ms) {
    InterludeWord word;
    std::uint64_t now = 10'000;
    return std::ranges::any_of(typed, [&](wchar_t c) { return word.Type(c, now += pause_ms); });
  };
  EXPECT_TRUE(completes(L"ununWIND", 2000));
  EXPECT_FALSE(completes(L"unwind", 2001));
  EXPECT_FALSE(completes(L"un wind", 100));
}

TEST_F(SettingsPageTest, TheInterludeSwallowsKeysAndEndsAfterItsClip) {
  bool covered = false;
  SettingsInterlude interlude(shell_.messages, std::make_unique<SilentPlayer>(),
                              [&](const SettingsForm::Cover& cover) { covered = cover != nullptr; });
  // The letters of the word itself pass on to others, the last included. Once the cover is up,
  // keys are swallowed.
  for (const wchar_t c : std::wstring_view(L"unwind")) EXPECT_FALSE(interlude.SettingsInterludeKeyFilter(c));
  EXPECT_TRUE(covered);
  EXPECT_TRUE(interlude.SettingsInterludeKeyFilter(L'x'));
  PostMessageW(shell_.messages.Window(), WM_APP_INTERLUDE_MEDIA, 1, 0);
  EXPECT_TRUE(shell_.PumpUntil([&] { return !covered; }));
  // The interlude and the flag it sets are locals, gone before the fixture's destructor runs, so
  // the shell is closed here while they still exist.
  shell_.Close();
}

}  // namespace
}  // namespace zorv::host
