#include "host/settings/settings_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "host/settings/settings_json.h"
#include "platform/owned.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

namespace fs = std::filesystem;
using tests::ReadBytes;
using tests::WriteBytes;

class SettingsStoreTest : public testing::Test {
 protected:
  AppSettings Saved() const { return ReadSettings(ReadBytes(file_)).settings; }

  std::set<std::string> ContentsOfOtherFiles() const {
    std::set<std::string> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_.Path())) {
      if (entry.path().filename() != file_.filename()) contents.insert(ReadBytes(entry.path()));
    }
    return contents;
  }

  tests::TemporaryFolder folder_;
  fs::path file_ = folder_ / "settings.json";
};

void SetTheme(AppSettings& settings, ThemeSetting theme) { settings.theme = theme; }

TEST_F(SettingsStoreTest, AChangeIsSavedAtOnceAndAnOverrideNever) {
  SettingsStore store(file_);
  store.Change(SetTheme, ThemeSetting::kLight);
  store.Override([](AppSettings& settings) { settings.theme = ThemeSetting::kDark; });
  store.Override([](AppSettings& settings) { settings.theme = ThemeSetting::kSystem; });
  store.SetFlag(ui::kSidebarVisible, false);

  EXPECT_EQ(store->theme, ThemeSetting::kSystem);
  EXPECT_EQ(Saved().theme, ThemeSetting::kLight);
  EXPECT_FALSE(SettingsStore(file_)->ReadUiFlag(ui::kSidebarVisible));
}

TEST_F(SettingsStoreTest, ObserversHearOfNestedChangesInOrder) {
  SettingsStore store(file_);
  store.Watch(&AppSettings::alwaysOnTop,
              [&] { store.Change([](AppSettings& settings) { settings.visualBloomLevel = 2; }); });
  std::vector<std::pair<int, int>> heard;
  store.OnChange([&](const AppSettings& before, const AppSettings& now) {
    heard.emplace_back(before.visualBloomLevel, now.visualBloomLevel);
  });
  for (int twice = 0; twice < 2; ++twice) store.Change([](AppSettings& settings) { settings.alwaysOnTop = true; });

  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{7, 7}, {7, 2}}));
  EXPECT_EQ(Saved().visualBloomLevel, 2);
}

TEST_F(SettingsStoreTest, ACorruptFileJoinsTheFiveNewestBackups) {
  for (int age = 1; age <= 7; ++age) {
    const fs::path backup = folder_ / ("settings.json.corrupt." + std::to_string(age));
    WriteBytes(backup, std::to_string(age));
    fs::last_write_time(backup, fs::file_time_type::clock::now() - std::chrono::hours(24 * age));
  }
  WriteBytes(folder_ / "history.json.corrupt.1", "not ours");
  WriteBytes(file_, "{broken");

  EXPECT_EQ(SettingsStore(file_).Get(), AppSettings{});
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(ContentsOfOtherFiles(), (std::set<std::string>{"{broken", "1", "2", "3", "4", "not ours"}));
}

TEST_F(SettingsStoreTest, AFileThatCannotBeUsedIsNeverSavedOver) {
  const std::string oversized = R"({"schemaVersion":12,"theme":"dark"})" + std::string(1 << 20, ' ');
  WriteBytes(file_, oversized);
  SettingsStore(file_).SetFlag(ui::kSidebarVisible, false);
  EXPECT_EQ(ContentsOfOtherFiles(), std::set<std::string>{oversized});
  EXPECT_FALSE(Saved().ReadUiFlag(ui::kSidebarVisible));
}

// Nothing the user changes meanwhile is lost, and nothing is written over a file that the run could not use.
TEST_F(SettingsStoreTest, AFileInTheWayIsToldOfOnceAndTriedAgainAtEachSave) {
  const std::string kept = R"({"schemaVersion":12,"theme":"dark"})";
  const struct {
    const char* name;
    std::string bytes;
    DWORD lockSharing;  // what the lock leaves others free to do while the first two saves run
    SaveRefusal refusal;
  } cases[] = {
      {"corrupt and unreadable", "{broken", 0, SaveRefusal::kUnreadable},
      {"corrupt", "{broken", FILE_SHARE_READ, SaveRefusal::kNotMovedAside},
      {"oversized", kept + std::string(1 << 20, ' '), FILE_SHARE_READ, SaveRefusal::kNotMovedAside},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove_all(folder_.Path());
    fs::create_directories(folder_.Path());
    WriteBytes(file_, test.bytes);
    platform::OwnedHandle lock(
        CreateFileW(file_.c_str(), GENERIC_READ, test.lockSharing, nullptr, OPEN_EXISTING, 0, nullptr));
    SettingsStore store(file_);
    std::vector<SaveRefusal> told;
    store.OnSaveRefused([&](SaveRefusal refusal) { told.push_back(refusal); });
    store.SetFlag(ui::kSidebarVisible, false);
    store.Change([](AppSettings& settings) { settings.theme = ThemeSetting::kLight; });
    EXPECT_EQ(told, std::vector{test.refusal});
    lock.Reset();
    EXPECT_EQ(ReadBytes(file_), test.bytes);
    EXPECT_EQ(ContentsOfOtherFiles(), std::set<std::string>{});

    store.SetFlag(ui::kStatusBarVisible, false);
    EXPECT_EQ(told.size(), 1U);
    EXPECT_EQ(ContentsOfOtherFiles(), std::set<std::string>{test.bytes});
    const AppSettings saved = Saved();
    EXPECT_EQ(saved.theme, ThemeSetting::kLight);
    EXPECT_FALSE(saved.ReadUiFlag(ui::kSidebarVisible));
    EXPECT_FALSE(saved.ReadUiFlag(ui::kStatusBarVisible));
  }
}

// Holds the file, or a folder, as another program may: with no sharing, and for a folder with the right to delete it,
// which leaves no one else free to hold the folder in place.
platform::OwnedHandle Hold(const fs::path& path) {
  const bool folder = fs::is_directory(path);
  return platform::OwnedHandle(CreateFileW(path.c_str(), GENERIC_READ | (folder ? DELETE : 0), 0, nullptr,
                                           OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr));
}

// Another program may hold the file, or its folder, while the run starts. It is still the user's file.
TEST_F(SettingsStoreTest, AFileThatCouldNotBeReadAtTheStartIsTakenWithThisRunsChangesOverIt) {
  const std::string stored = R"({"schemaVersion":12,"theme":"light","defaultPage":"services","updateSpeed":"slow",)"
                             R"("alwaysOnTop":true,"later":[1,2.50],"laterText":"x","sidebarVisible":"false",)"
                             R"("popoutBoundsBySkin":"1:a,0,0,200,100\n1:b,10,10,210,110\n"})";
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "the folder held" : "the file held");
    fs::remove_all(folder_.Path());
    WriteBytes(file_, stored);
    platform::OwnedHandle lock = Hold(folder ? folder_.Path() : file_);
    ASSERT_TRUE(lock);
    SettingsStore store(file_);
    EXPECT_EQ(store.Get(), AppSettings{});
    std::vector<SaveRefusal> told;
    store.OnSaveRefused([&](SaveRefusal refusal) { told.push_back(refusal); });
    // Back to where it started is a choice too.
    for (const ThemeSetting theme : {ThemeSetting::kDark, ThemeSetting::kSystem}) store.Change(SetTheme, theme);
    store.SetFlag(ui::kSidebarVisible, true);
    store.Change([](AppSettings& settings) { settings.graphPixelsPerUpdate = 8; });
    // What an edit is given is its own, also when it was given a view of another's text that changes afterwards.
    std::string skin = "c";
    store.Change([](AppSettings& settings, const auto& id) { settings.SetPopoutBounds(id, {20, 20, 220, 120}); },
                 std::string_view(skin));
    skin = "d";
    lock.Reset();
    EXPECT_EQ(ReadBytes(file_), stored);
    EXPECT_EQ(told, std::vector{SaveRefusal::kUnreadable});

    store.SetFlag(ui::kStatusBarVisible, false);
    EXPECT_EQ(ContentsOfOtherFiles(), std::set<std::string>{});
    const AppSettings saved = Saved();
    EXPECT_EQ(saved.theme, ThemeSetting::kSystem);
    EXPECT_EQ(saved.defaultPage, DefaultPage::kServices);
    EXPECT_EQ(saved.updateSpeed, core::UpdateSpeed::kSlow);
    EXPECT_TRUE(saved.alwaysOnTop);
    EXPECT_EQ(saved.preservedJson.at("later"), "[1,2.50]");
    EXPECT_EQ(saved.GetUiString("laterText"), "x");
    EXPECT_TRUE(saved.ReadUiFlag(ui::kSidebarVisible));
    EXPECT_FALSE(saved.ReadUiFlag(ui::kStatusBarVisible));
    EXPECT_EQ(saved.graphPixelsPerUpdate, 8);
    // A key that holds an entry for each skin keeps those that this run did not place.
    EXPECT_EQ(saved.GetUiString(ui::kPopoutBoundsBySkin), "1:a,0,0,200,100\n1:b,10,10,210,110\n1:c,20,20,220,120\n");
    // What the file held comes into force at the next start; this run goes on as it began.
    EXPECT_EQ(store->defaultPage, DefaultPage::kSummary);

    store.Change([](AppSettings& settings) { settings.alwaysOnTop = false; });
    EXPECT_FALSE(Saved().alwaysOnTop);
    EXPECT_EQ(Saved().updateSpeed, core::UpdateSpeed::kSlow);
  }
}

// Two versions of the program can run at once, each with its own record of the one file.
TEST_F(SettingsStoreTest, TwoRunsAtOnceKeepWhatTheOtherSaved) {
  SettingsStore first(file_);
  SettingsStore second(file_);
  first.Change(SetTheme, ThemeSetting::kLight);
  second.SetFlag(ui::kSidebarVisible, false);
  first.Change([](AppSettings& settings) { settings.SetPopoutBounds("a", {0, 0, 200, 100}); });
  second.Change([](AppSettings& settings) { settings.SetPopoutBounds("b", {10, 10, 210, 110}); });
  AppSettings saved = Saved();
  EXPECT_EQ(saved.theme, ThemeSetting::kLight);
  EXPECT_FALSE(saved.ReadUiFlag(ui::kSidebarVisible));
  EXPECT_EQ(saved.GetUiString(ui::kPopoutBoundsBySkin), "1:a,0,0,200,100\n1:b,10,10,210,110\n");

  // The last choice of a setting holds, whichever run made it; neither run's own record changes for the other's.
  second.Change(SetTheme, ThemeSetting::kDark);
  first.SetFlag(ui::kStatusBarVisible, false);
  saved = Saved();
  EXPECT_EQ(saved.theme, ThemeSetting::kDark);
  EXPECT_FALSE(saved.ReadUiFlag(ui::kSidebarVisible));
  EXPECT_FALSE(saved.ReadUiFlag(ui::kStatusBarVisible));
  EXPECT_EQ(first->theme, ThemeSetting::kLight);
  EXPECT_TRUE(first->ReadUiFlag(ui::kSidebarVisible));
}

// A change that a save could not write is made again at the next one, on what the file holds then.
TEST_F(SettingsStoreTest, AChangeThatCouldNotBeWrittenIsMadeAtTheNextSave) {
  WriteBytes(file_, WriteSettings({}));
  SettingsStore first(file_);
  SettingsStore second(file_);
  {
    // It can be read, but not replaced.
    platform::OwnedHandle lock(
        CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    first.Change(SetTheme, ThemeSetting::kLight);
  }
  EXPECT_EQ(Saved().theme, ThemeSetting::kSystem);
  second.SetFlag(ui::kSidebarVisible, false);
  first.SetFlag(ui::kStatusBarVisible, false);
  const AppSettings saved = Saved();
  EXPECT_EQ(saved.theme, ThemeSetting::kLight);
  EXPECT_FALSE(saved.ReadUiFlag(ui::kSidebarVisible));
  EXPECT_FALSE(saved.ReadUiFlag(ui::kStatusBarVisible));
}

// A read that fails after the file was read whole leaves it as it is; the run takes it once a read succeeds.
TEST_F(SettingsStoreTest, AFileWhoseReadFailsIsLeftAsItIsUntilAReadSucceeds) {
  const std::string stored = R"({"schemaVersion":12,"theme":"light","alwaysOnTop":true})";
  for (const int failures : {1, 1000}) {
    SCOPED_TRACE(failures);
    WriteBytes(file_, stored);
    int reads = 0;
    SettingsStore store(file_, [&](std::string_view text) {
      if (++reads <= failures) throw std::bad_alloc();
      return ReadSettings(text);
    });
    EXPECT_EQ(store.Get(), AppSettings{});
    std::vector<SaveRefusal> told;
    store.OnSaveRefused([&](SaveRefusal refusal) { told.push_back(refusal); });
    store.Change(SetTheme, ThemeSetting::kDark);
    store.SetFlag(ui::kSidebarVisible, false);
    EXPECT_EQ(ContentsOfOtherFiles(), std::set<std::string>{});
    if (failures > 1) {
      EXPECT_EQ(told, std::vector{SaveRefusal::kUnreadable});
      EXPECT_EQ(ReadBytes(file_), stored);
      continue;
    }
    EXPECT_EQ(told, std::vector<SaveRefusal>{});
    const AppSettings saved = Saved();
    EXPECT_EQ(saved.theme, ThemeSetting::kDark);
    EXPECT_TRUE(saved.alwaysOnTop);
    EXPECT_FALSE(saved.ReadUiFlag(ui::kSidebarVisible));
  }
}

std::string CrowdedSettings() {
  std::string crowded = WriteSettings({});
  crowded.pop_back();
  for (int index = 33; index < 1024; ++index) crowded += R"(,"k)" + std::to_string(index) + R"(":0)";
  return crowded + "}";
}

// Throws on a record that the run did not start with.
void SetThemeUnlessDark(AppSettings& settings, ThemeSetting theme) {
  if (settings.theme == ThemeSetting::kDark) throw std::out_of_range("no dark theme here");
  settings.theme = theme;
}

// A file that can be read again, but on which this run's changes cannot all be made: it would lose some of what it
// holds to make room for them, or one of them fails on it.
TEST_F(SettingsStoreTest, AFileThatCannotTakeThisRunsChangesStaysAsItIs) {
  const struct {
    const char* name;
    std::string bytes;
    SaveRefusal refusal;
  } cases[] = {
      {"no room", CrowdedSettings(), SaveRefusal::kNoRoom},
      {"a change that fails", R"({"schemaVersion":12,"theme":"dark"})", SaveRefusal::kChangeFailed},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ASSERT_EQ(ReadSettings(test.bytes).status, SettingsReadStatus::kLoaded);
    WriteBytes(file_, test.bytes);
    platform::OwnedHandle lock = Hold(file_);
    ASSERT_TRUE(lock);
    SettingsStore store(file_);
    std::vector<SaveRefusal> told;
    store.OnSaveRefused([&](SaveRefusal refusal) { told.push_back(refusal); });
    store.SetFlag(ui::kSidebarVisible, false);
    lock.Reset();

    for (const ThemeSetting theme : {ThemeSetting::kLight, ThemeSetting::kSystem})
      store.Change(SetThemeUnlessDark, theme);
    EXPECT_EQ(told, (std::vector{SaveRefusal::kUnreadable, test.refusal}));
    EXPECT_EQ(ReadBytes(file_), test.bytes);
    EXPECT_EQ(ContentsOfOtherFiles(), std::set<std::string>{});
    EXPECT_FALSE(store->ReadUiFlag(ui::kSidebarVisible));
    EXPECT_EQ(store->theme, ThemeSetting::kSystem);
  }
}

TEST_F(SettingsStoreTest, OldFormsAreRewrittenOnLoading) {
  WriteBytes(file_, R"({"schemaVersion":12,"smoothProcessCpu":"false"})");
  EXPECT_FALSE(SettingsStore(file_)->ReadUiFlag(ui::kSmoothProcessCpu));
  EXPECT_EQ(Saved().uiStrings, (AppSettings::TextMap{{"smoothProcessCPU", "false"}}));

  WriteBytes(file_, R"({"schemaVersion":11,"theme":"dark"})");
  const SettingsStore store(file_);
  EXPECT_EQ(ReadBytes(file_), WriteSettings({}));
}

}  // namespace
}  // namespace zorv::host
