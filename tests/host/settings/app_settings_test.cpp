/*
 * Checks the typed readers over a settings record that keeps interface choices as text under
 * string keys, and the parsers and formatters for tokens, window placements and popout bounds.
 * With stores raw text past the typed setters, so that malformed text can be read back too. Such
 * text is no error: a flag, choice or number falls back to a usable value, while a sort, placement
 * or bounds list reads as no value.
 */
#include "host/settings/app_settings.h"

#include <gtest/gtest.h>

namespace zorv::host {
namespace {

AppSettings With(std::string_view key, std::string_view text) {
  AppSettings settings;
  settings.SetUiString(key, text);
  return settings;
}

TEST(AppSettings, OnlyFalseTurnsAFlagOffAndOnlyTrueTurnsWifiDetailsOn) {
  for (const char* text : {"0", "no", "", "False"}) {
    EXPECT_TRUE(With(ui::kCombinedGpus.key, text).ReadUiFlag(ui::kCombinedGpus)) << text;
    EXPECT_FALSE(With(ui::kWifiDetails, text).WifiDetails()) << text;
  }
  EXPECT_FALSE(With(ui::kSidebarVisible.key, "false").ReadUiFlag(ui::kSidebarVisible));
  // An absent key gives the flag's own default, false here, though junk text under the same key
  // reads as true.
  EXPECT_FALSE(AppSettings{}.ReadUiFlag(ui::kCombinedGpus));
  EXPECT_TRUE(With(ui::kWifiDetails, "true").WifiDetails());
}

TEST(AppSettings, ChoicesAreStoredAsWords) {
  AppSettings settings;
  settings.Write(ui::kPopoutMode, PopoutMode::kTopMost);
  EXPECT_EQ(settings.GetUiString("popoutMode"), "topMost");
  EXPECT_EQ(settings.Read(ui::kPopoutMode), PopoutMode::kTopMost);
  EXPECT_EQ(With("diskSpaceGrouping", "by file type").Read(ui::kDiskSpaceGrouping), DiskSpaceGrouping::kFileSize);
}

TEST(AppSettings, NumbersAreReadFromTheStartOfTheirText) {
  // There are two fallbacks: 220 when the text does not start with a number that fits an int, and
  // 210 when the number is out of range, as 4000 is.
  const std::pair<const char*, int> widths[] = {{"300px", 300},      {"3999", 3999}, {"abc", 220},
                                                {"9999999999", 220}, {"0", 210},     {"4000", 210}};
  for (const auto& [text, width] : widths) EXPECT_EQ(With(ui::kSidebarWidth, text).SidebarWidth(), width) << text;

  // Unlike the width, a number out of range is clamped, to 0 or 2; text without a finite number
  // reads as 1.
  const std::pair<const char*, double> saturations[] = {{"0.500000", 0.5}, {"7", 2},     {"-1", 0},
                                                        {"x", 1},          {"1e999", 1}, {"nan", 1}};
  for (const auto& [text, value] : saturations) {
    EXPECT_EQ(With(ui::kDisplaySaturation, text).DisplaySaturation(), value) << text;
  }
}

TEST(AppSettings, AStoredSortMustNameAColumnAndADirection) {
  EXPECT_EQ(With(ui::kServicesSort.key, "4:desc").Read(ui::kServicesSort), (StoredSort{4, false}));
  for (const char* text : {"5:asc", "-1:asc", "x:asc", "2:up", "2", "2 :asc", ""}) {
    EXPECT_FALSE(With(ui::kServicesSort.key, text).Read(ui::kServicesSort)) << text;
  }
}

TEST(AppSettings, TheStartPageFallsBackToItsLegacyKey) {
  AppSettings settings;
  settings.SetStartPage(PageIndex::kSystemInfo);
  // The setter writes both the token and this older enum, which decides when the token names no
  // usable start page.
  EXPECT_EQ(settings.defaultPage, DefaultPage::kDetails);
  for (const char* token : {"app-history", "settings", "nowhere"}) {
    settings.SetUiString(ui::kDefaultStartPage, token);
    EXPECT_EQ(settings.StartPage(), PageIndex::kSystemInfo) << token;
  }
  settings.SetStartPage(PageIndex::kDrivers);
  EXPECT_EQ(settings.defaultPage, DefaultPage::kSummary);
  EXPECT_EQ(settings.StartPage(), PageIndex::kDrivers);
}

TEST(Tokens, PagesIgnoreCaseAndDevicesDoNot) {
  EXPECT_EQ(ParsePageToken(L"Power-And-Freq"), PageIndex::kPowerAndFreq);
  EXPECT_EQ(ParsePageToken(L"DETAILS"), PageIndex::kSystemInfo);
  EXPECT_EQ(ParseDeviceToken(L"thermals"), core::DeviceKind::kThermal);
  EXPECT_FALSE(ParseDeviceToken(L"GPU"));
  EXPECT_EQ(ListDeviceTokens(), L"cpu, memory, disk, network, gpu, npu, energy, thermals");
}

TEST(WindowPlacement, IsNineIntegersWithASaneSize) {
  const SavedWindowPlacement placement{{-1920, 0, 0, 1080}, -7, 20, 320, 10'000, true};
  EXPECT_EQ(FormatMainWindowPlacement(placement), "-1920,0,0,1080,-7,20,320,10000,1");
  EXPECT_EQ(ParseMainWindowPlacement(FormatMainWindowPlacement(placement)), placement);
  // The sizes 319 and 10001 are one step past the 320 and 10000 accepted above. The rest fail on a
  // missing ninth value, a trailing comma, a plus sign and a number too large for an int.
  for (const char* text : {"0,0,9,9,0,0,319,600,0", "0,0,9,9,0,0,800,10001,0", "0,0,9,9,0,0,800,600",
                           "0,0,9,9,0,0,800,600,0,", "0,0,9,9,+1,0,800,600,0", "2147483648,0,9,9,0,0,800,600,0"}) {
    EXPECT_FALSE(ParseMainWindowPlacement(text)) << text;
  }
}

TEST(PopoutBounds, AreKeptForEachSkinWhateverItsId) {
  AppSettings settings;
  settings.SetPopoutBounds("z,\n:", {-5, -5, 5, 5});
  settings.SetPopoutBounds("abc", {10, 20, 330, 412});
  settings.SetPopoutBounds("empty", {1, 1, 1, 9});
  // The length before the colon lets an id contain the format's own separators: 4 covers z, comma,
  // newline and colon. Entries come out in id order, and the one of zero width is left out.
  EXPECT_EQ(settings.GetUiString(ui::kPopoutBoundsBySkin), "3:abc,10,20,330,412\n4:z,\n:,-5,-5,5,5\n");
  EXPECT_EQ(settings.PopoutBounds("z,\n:"), (SavedRect{-5, -5, 5, 5}));
}

TEST(PopoutBounds, OneBadEntrySpoilsThemAll) {
  for (const char* bad : {"1:b,0,0,9,9", "1:a,0,0,9,9\n", "0:,0,0,9,9\n", "-1:b,0,0,9,9\n", "99:b,0,0,9,9\n",
                          "1:b,0,0,100001,9\n", "1:b,-2147483648,0,2147483647,9\n"}) {
    EXPECT_FALSE(ParsePopoutBoundsBySkin(std::string("1:a,0,0,9,9\n") + bad)) << bad;
  }
  PopoutBoundsBySkin many;
  // One more than the limit of 128: the formatter drops the surplus entry, whereas the parser
  // refuses a text with 129.
  for (int skin = 0; skin < 129; ++skin) many[std::to_string(skin)] = {0, 0, 9, 9};
  const std::string text = FormatPopoutBoundsBySkin(many);
  EXPECT_EQ(ParsePopoutBoundsBySkin(text).value().size(), 128U);
  EXPECT_FALSE(ParsePopoutBoundsBySkin(text + "1:x,0,0,9,9\n"));
}

}  // namespace
}  // namespace zorv::host
