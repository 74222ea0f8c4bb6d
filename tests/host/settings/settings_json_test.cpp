/*
 * Pins the JSON text of the settings file in both directions. Reading yields a status, a record
 * and a message: an unsupported version or a value of the wrong type is corrupt and gives the
 * defaults, a value out of range leaves just its own default, and an old form asks for a rewrite.
 * Keys the program does not know are carried along and written after the typed ones. When they do
 * not all fit, WriteSettings leaves some out, and WriteWholeSettings reports that by returning no
 * text.
 */
#include "host/settings/settings_json.h"

#include <gtest/gtest.h>

namespace zorv::host {
namespace {

// The version member already ends in a comma, so members must not be empty.
SettingsReadResult ReadWith(const std::string& members) {
  return ReadSettings(R"({"schemaVersion":12,)" + members + "}");
}

TEST(SettingsJson, WritesTheDefaultsInTheFilesOrderAndReadsThemBack) {
  const std::string text = WriteSettings({});
  // Compared byte for byte, so a new key, another order or another default has to be changed here
  // too.
  EXPECT_EQ(text,
            R"({"schemaVersion":12,"theme":"system","temperatureUnit":"celsius","applicationFont":"Michroma",)"
            R"("applicationLanguage":"","visualBloom":true,"visualBloomLevel":7,"colorKeyedGraphs":true,)"
            R"("dashedSummaryGraphLines":false,"smoothGraphCurves":true,"highFrequencyVisuals":true,)"
            R"("visualFrameRate":60,"showSelfInReports":false,"perCoreCpuStatistics":false,"defaultPage":"summary",)"
            R"("updateSpeed":"medium","graphPixelsPerUpdate":16,"compressedGraphTime":true,)"
            R"("graphHistoryMultiplier":15,"alwaysOnTop":false,"hideWhenMinimized":false,"showFullAccountName":false,)"
            R"("showAllAccountHistory":false,"confirmEfficiencyMode":true,"diskSpaceSuppressStopConfirm":false,)"
            R"("uptimeVisible":true,"popoutOpacity":1,"popoutOpaqueOnHover":true,"checkForUpdatesOnStart":true,)"
            R"("autoUpdateOnStart":false,"showSettingsAsDialog":false,"processTableHiddenColumns":[],)"
            R"("processTableColumnWidths":{}})");
  EXPECT_EQ(ReadSettings(text).status, SettingsReadStatus::kLoaded);
  EXPECT_EQ(ReadSettings(text).settings, AppSettings{});
}

TEST(SettingsJson, ChangedValuesSurviveTheFile) {
  AppSettings settings;
  settings.theme = ThemeSetting::kDark;
  settings.applicationLanguage = "zh-Hans";
  // Level 1 and, below, rate 0 also make the legacy switches visualBloom and highFrequencyVisuals
  // come out as false.
  settings.visualBloomLevel = 1;
  settings.visualFrameRate = 0;
  settings.updateSpeed = core::UpdateSpeed::kPaused;
  settings.defaultPage = DefaultPage::kStartup;
  settings.alwaysOnTop = true;
  settings.popoutOpacity = 0.15;
  settings.processTableHiddenColumns = {"b", "a", "b"};
  // The largest unsigned 32-bit value; an entry one higher is dropped on reading.
  settings.processTableColumnWidths = {{"name", 4'294'967'295}};

  const std::string text = WriteSettings(settings);
  EXPECT_EQ(ReadSettings(text).settings, settings);
  for (const char* expected : {R"("popoutOpacity":0.15,)", R"("visualBloom":false)", R"("highFrequencyVisuals":false)",
                               R"("defaultPage":"startup")"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
}

TEST(SettingsJson, RejectsTheWholeTextWithTheReason) {
  const std::string no_version = "unsupported or missing settings schema version";
  // A valid member and an unknown key come before the faulty one, to show that a corrupt text
  // gives the plain defaults and not what was read up to the error.
  const std::string start = R"({"schemaVersion":12,"showSelfInReports":true,"other":"x",)";
  const std::pair<std::string, std::string> cases[] = {
      {"[]", "settings root must be an object"},
      {"{}", no_version},
      {R"({"schemaVersion":12.0})", no_version},
      {R"({"schemaVersion":"12"})", no_version},
      {R"({"schemaVersion":13})", no_version},
      {R"({"schemaVersion":0})", no_version},
      {start + R"("theme":2})", "theme must be a string"},
      {start + R"("applicationFont":null})", "applicationFont must be a string"},
      {start + R"("alwaysOnTop":"true"})", "alwaysOnTop must be boolean"},
      {start + R"("visualBloom":1})", "visualBloom must be boolean"},
      {start + R"("graphPixelsPerUpdate":true})", "graphPixelsPerUpdate must be an unsigned integer"},
      {start + R"("popoutOpacity":"1"})", "popoutOpacity must be a number"},
      {start + R"("processTableHiddenColumns":["a",1]})", "processTableHiddenColumns must be an array of strings"},
      {start + R"("processTableColumnWidths":{"a":"1"}})",
       "processTableColumnWidths must be an object of unsigned integers"},
  };
  for (const auto& [text, message] : cases) {
    const SettingsReadResult result = ReadSettings(text);
    EXPECT_EQ(result.status, SettingsReadStatus::kCorrupt) << text;
    EXPECT_EQ(result.message, message) << text;
    EXPECT_EQ(result.settings, AppSettings{}) << text;
  }
  EXPECT_NE(ReadSettings("{").message.find(" at byte "), std::string::npos);
}

TEST(SettingsJson, AValueOutOfRangeLeavesTheDefault) {
  // The values are at fault here, not their basic types: a word in the wrong case, 8.0 for an
  // integer, a column width past 32 bits. They are passed over without spoiling the file.
  for (const char* members : {R"("theme":"Dark")", R"("graphPixelsPerUpdate":33)", R"("graphPixelsPerUpdate":8.0)",
                              R"("visualBloomLevel":-1)", R"("graphHistoryMultiplier":3)", R"("visualFrameRate":20)",
                              R"("popoutOpacity":0.1)", R"("popoutOpacity":1e999)", R"("defaultPage":"appHistory")",
                              R"("processTableColumnWidths":{"a":4294967296,"b":-1})"}) {
    const SettingsReadResult result = ReadWith(members);
    EXPECT_EQ(result.status, SettingsReadStatus::kLoaded) << members;
    EXPECT_EQ(result.settings, AppSettings{}) << members;
  }
}

TEST(SettingsJson, ALegacySwitchCountsOnlyWithoutItsSuccessor) {
  // The default level is 7, so 11 shows that the legacy true was applied.
  EXPECT_EQ(ReadWith(R"("visualBloom":true)").settings.visualBloomLevel, 11);
  EXPECT_EQ(ReadWith(R"("visualBloom":false)").settings.visualBloomLevel, 1);
  // With the successor present, the legacy value is not even checked for its type, which would
  // otherwise make the file corrupt.
  EXPECT_EQ(ReadWith(R"("visualBloom":"junk","visualBloomLevel":3)").settings.visualBloomLevel, 3);
  EXPECT_EQ(ReadWith(R"("highFrequencyVisuals":false)").settings.visualFrameRate, 0);
  // A rate of 20 is not accepted, yet its presence is enough to set the legacy switch aside: the
  // result is the default 60, not 0.
  EXPECT_EQ(ReadWith(R"("highFrequencyVisuals":false,"visualFrameRate":20)").settings.visualFrameRate, 60);
}

TEST(SettingsJson, OldFormsAskForARewrite) {
  // Nothing is carried over from version 11, not even a valid theme.
  const SettingsReadResult old_schema = ReadSettings(R"({"schemaVersion":11,"theme":"dark","other":"x"})");
  EXPECT_EQ(old_schema.status, SettingsReadStatus::kRewrite);
  EXPECT_EQ(old_schema.settings, AppSettings{});

  const SettingsReadResult old_word = ReadWith(R"("defaultPage":"startupApps")");
  EXPECT_EQ(old_word.status, SettingsReadStatus::kRewrite);
  EXPECT_EQ(old_word.settings.defaultPage, DefaultPage::kStartup);
}

TEST(SettingsJson, UnknownKeysSurviveUntilTheyAreRemoved) {
  AppSettings settings = ReadWith(R"("a":"true","z":[1, 2.50],"replaced":7)").settings;
  // The text takes the place of the preserved number, so the key is written once; a string under a
  // typed key's name is not written at all.
  settings.SetUiString("replaced", "text");
  settings.SetUiString("theme", "never written twice");
  EXPECT_TRUE(WriteSettings(settings).ends_with(R"({},"z":[1,2.50],"a":"true","replaced":"text"})"));
  settings.RemoveUiString("a");
  EXPECT_TRUE(WriteSettings(settings).ends_with(R"({},"z":[1,2.50],"replaced":"text"})"));
}

// Whatever is written must read again, or the next start would take the file for corrupt and lose it all.
TEST(SettingsJson, AFileCrowdedWithOtherVersionsKeysKeepsTheProgramsOwnFirstAndReadsAgain) {
  const auto others = [](int count, const std::string& value) {
    std::string members;
    for (int index = 0; index < count; ++index) members += R"(,"k)" + std::to_string(index) + R"(":)" + value;
    return members;
  };
  // An array of 96 zeros, which counts as 97 values with the array itself.
  std::string numbers = "[0";
  for (int index = 1; index < 96; ++index) numbers += ",0";
  numbers += "]";
  const struct {
    const char* name;
    std::string members;  // beside the theme
    std::size_t leftOut;
  } cases[] = {
      {"members", others(998, "0"), 998 - (1024 - 33 - 3)},  // room beside the typed keys and this run's three
      {"values", others(42, numbers), 1},                    // each takes 97 of 4096
      {"bytes", R"(,"big":")" + std::string(1'048'000, 'x') + R"(","small":"y")", 1},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const SettingsReadResult read = ReadWith(R"("theme":"light")" + test.members);
    ASSERT_EQ(read.status, SettingsReadStatus::kLoaded) << read.message;
    AppSettings settings = read.settings;
    settings.Write(ui::kPopoutMode, PopoutMode::kNormal);
    settings.SetSidebarWidth(300);
    settings.SetUiString("setThisRun", "x");
    // No text comes back when something would be left out; WriteSettings below still gives one
    // that fits.
    EXPECT_FALSE(WriteWholeSettings(settings));

    const std::string text = WriteSettings(settings);
    EXPECT_LE(text.size(), kMaxSettingsFileBytes);
    const SettingsReadResult again = ReadSettings(text);
    ASSERT_EQ(again.status, SettingsReadStatus::kLoaded) << again.message;
    EXPECT_EQ(again.settings.theme, ThemeSetting::kLight);
    EXPECT_EQ(again.settings.Read(ui::kPopoutMode), PopoutMode::kNormal);
    EXPECT_EQ(again.settings.SidebarWidth(), 300);
    EXPECT_EQ(again.settings.GetUiString("setThisRun"), "x");
    std::size_t left_out = 0;
    for (const auto& [key, json] : read.settings.preservedJson) {
      const auto kept = again.settings.preservedJson.find(key);
      if (kept == again.settings.preservedJson.end()) {
        ++left_out;
      } else {
        EXPECT_EQ(kept->second, json) << key;
      }
    }
    EXPECT_EQ(left_out, test.leftOut);
    // What was read back already fits, so writing it again drops nothing more.
    EXPECT_EQ(WriteSettings(again.settings), text);
  }
  // 900 + 33 + 1 is 934 members, below the limit, so both writers give the same text.
  AppSettings roomy = ReadWith(R"("theme":"light")" + others(900, "0")).settings;
  roomy.SetSidebarWidth(300);
  EXPECT_EQ(WriteWholeSettings(roomy), WriteSettings(roomy));
}

}  // namespace
}  // namespace zorv::host
