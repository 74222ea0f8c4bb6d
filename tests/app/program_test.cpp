// The real program, from its start to its exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

#include "host/render/rect.h"
#include "host/settings/settings_json.h"
#include "host/shell/command_ids.h"
#include "host/shell/control_ids.h"
#include "platform/environment.h"
#include "platform/owned.h"
#include "tests/support/program/program_profile.h"
#include "tests/support/program/running_program.h"
#include "tests/support/temporary_folder.h"

namespace zorv::tests {
namespace {

using namespace host;

RECT BoundsOf(HWND window) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  return bounds;
}

class Program : public testing::Test {
 protected:
  // Writes the settings file and holds it open with no sharing, as another program may while this one starts. Its
  // folder is held with the right to delete it, which leaves no one else free to hold the folder in place.
  platform::OwnedHandle HoldSettingsFile(const std::string& bytes, bool folder = false) const {
    WriteBytes(profile_.SettingsFile(), bytes);
    if (folder) {
      return platform::OwnedHandle(CreateFileW(profile_.SettingsFile().parent_path().c_str(), GENERIC_READ | DELETE, 0,
                                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    }
    return platform::OwnedHandle(
        CreateFileW(profile_.SettingsFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  }

  ProgramProfile profile_;
};

TEST_F(Program, PassesItsSelfTestOnEveryPageInBothThemesAndSizes) {
  for (const std::wstring theme : {L"dark", L"light"}) {
    for (const wchar_t* size : {L"", L" --window-size=tiny"}) {
      EXPECT_EQ(RunSelfTest(L"--cycle-pages --theme=" + theme + size), 0U) << theme << size;
    }
  }
}

TEST_F(Program, PassesTheSelfTestsOfItsFeatures) {
  for (const wchar_t* arguments : {L"--verify-cpu-ranking", L"--verify-context-menu-history", L"--popout-size=320x370",
                                   L"--scan", L"--click-status=health --simulate-provider-health=degraded"}) {
    EXPECT_EQ(RunSelfTest(arguments), 0U) << arguments;
  }
}

TEST_F(Program, PassesItsSelfTestWhilePausedAndSavesNothingThatItOverrides) {
  AppSettings users = ProgramProfile::Defaults();
  users.updateSpeed = core::UpdateSpeed::kPaused;
  profile_.Save(users);
  const TemporaryFolder folder;
  const std::filesystem::path picture = folder / "new/window.PNG";

  EXPECT_EQ(RunSelfTest(L"--theme=dark --theme=light --display=amber --window-size=narrow \"--capture=" +
                        picture.native() + L"\" --smoke"),
            0U);
  EXPECT_TRUE(ReadBytes(picture).starts_with("\x89PNG"));
  // Any run may note down the disks that it has met.
  AppSettings saved = profile_.Saved();
  for (AppSettings::TextMap* entries : {&saved.uiStrings, &saved.preservedJson}) {
    std::erase_if(*entries, [](const auto& entry) { return entry.first.starts_with("diskLights."); });
  }
  EXPECT_EQ(saved, users);
}

TEST_F(Program, ABadOptionFailsTheSelfTest) {
  for (const wchar_t* arguments : {L"--smoke --page=nowhere", L"--capture=stray.png", L"--popout-skin=no.such.skin"}) {
    EXPECT_EQ(RunSelfTest(arguments), 1U) << arguments;
  }
}

TEST_F(Program, MovesCorruptSettingsAside) {
  WriteBytes(profile_.SettingsFile(), "{broken");
  EXPECT_EQ(RunSelfTest(L"--smoke"), 0U);

  std::vector<std::string> backups;
  for (const auto& entry : std::filesystem::directory_iterator(profile_.SettingsFile().parent_path())) {
    if (entry.path().filename().string().starts_with("settings.json.corrupt."))
      backups.push_back(ReadBytes(entry.path()));
  }
  EXPECT_EQ(backups, std::vector<std::string>{"{broken"});
  EXPECT_TRUE(ReadBytes(profile_.SettingsFile()).starts_with(R"({"schemaVersion":12,)"));
}

// Removes what lies beside the file under its name (backups, temporary files), and gives their contents.
std::set<std::string> TakeFilesBeside(const std::filesystem::path& file) {
  std::set<std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    if (entry.path() != file && entry.path().filename().native().starts_with(file.filename().native())) {
      contents.insert(ReadBytes(entry.path()));
      std::filesystem::remove(entry.path());
    }
  }
  return contents;
}

std::tuple<ThemeSetting, DefaultPage, core::UpdateSpeed> ChoicesOf(const AppSettings& settings) {
  return {settings.theme, settings.defaultPage, settings.updateSpeed};
}

// A scanner or a sync client may hold the file, or its folder, without sharing while the program starts.
TEST_F(Program, KeepsTheSettingsOfAFileThatWasHeldOpenWhileItStarted) {
  AppSettings users = ProgramProfile::Defaults();
  users.theme = ThemeSetting::kLight;
  users.defaultPage = DefaultPage::kServices;
  users.updateSpeed = core::UpdateSpeed::kSlow;
  const std::string stored = WriteSettings(users);
  const struct {
    const char* name;
    std::string bytes;
    bool releasedBeforeClosing;
    std::set<std::string> setAside;
    bool folderHeld = false;
  } cases[] = {
      {"released before closing", stored, true, {}},
      {"held through the exit", stored, false, {}},
      {"corrupt, released before closing", "{broken", true, {"{broken"}},
      {"its folder, released before closing", stored, true, {}, true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    platform::OwnedHandle hold = HoldSettingsFile(test.bytes, test.folderHeld);
    ASSERT_TRUE(hold);
    const RunningProgram program;
    ASSERT_TRUE(program.Window());
    if (test.releasedBeforeClosing) hold.Reset();
    EXPECT_EQ(program.Close(), 0U);
    hold.Reset();

    EXPECT_EQ(TakeFilesBeside(profile_.SettingsFile()), test.setAside);
    if (!test.releasedBeforeClosing) {
      EXPECT_EQ(ReadBytes(profile_.SettingsFile()), test.bytes);
      continue;
    }
    const AppSettings saved = profile_.Saved();
    EXPECT_EQ(ChoicesOf(saved), ChoicesOf(test.bytes == stored ? users : AppSettings{}));
    EXPECT_TRUE(saved.MainWindowPlacement()) << "where the window was closed is this run's change";
  }
}

// The user's settings beside so many keys of another version that the file is near what the reader takes.
std::string CrowdedSettings(const AppSettings& users, int members) {
  std::string text = WriteSettings(users);
  text.pop_back();
  for (int index = static_cast<int>(ReadSettings(text + "}").settings.uiStrings.size()) + 33; index < members;
       ++index) {
    text += R"(,"k)" + std::to_string(index) + R"(":0)";
  }
  return text + "}";
}

TEST_F(Program, ReadsAgainAFileOfManyKeysOfAnotherVersionThatItWrote) {
  std::string crowded = R"({"schemaVersion":12,"theme":"light","checkForUpdatesOnStart":false)";
  for (int index = 3; index < 1000; ++index) crowded += R"(,"k)" + std::to_string(index) + R"(":0)";
  WriteBytes(profile_.SettingsFile(), crowded + "}");
  for (const char* start : {"first", "second"}) {
    SCOPED_TRACE(start);
    const RunningProgram program;
    ASSERT_TRUE(program.Window());
    EXPECT_EQ(program.Close(), 0U);
    EXPECT_EQ(TakeFilesBeside(profile_.SettingsFile()), std::set<std::string>{});
    const SettingsReadResult read = ReadSettings(ReadBytes(profile_.SettingsFile()));
    ASSERT_EQ(read.status, SettingsReadStatus::kLoaded) << read.message;
    EXPECT_EQ(read.settings.theme, ThemeSetting::kLight);
    EXPECT_TRUE(read.settings.MainWindowPlacement());
  }
}

// Dismisses the notice that the settings cannot be saved yet, which the first change while the file is held brings.
void DismissSettingsNotice(const RunningProgram& program) {
  const HWND notice = program.WindowTitled(L"Settings");
  ASSERT_TRUE(notice);
  PostMessageW(notice, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(notice); }));
}

// Once a file held at the start can be read, it is written only with all that it holds and all that this run changed.
TEST_F(Program, KeepsAllOfAFileThatWasHeldOpenWhileItStartedOrLeavesItAsItIs) {
  AppSettings users = ProgramProfile::Defaults();
  users.theme = ThemeSetting::kLight;
  users.SetPopoutBounds("a.skin", {100, 100, 400, 300});
  users.SetPopoutBounds("b.skin", {200, 150, 500, 350});
  const struct {
    const char* name;
    std::string bytes;
    bool keepsAll;  // else it has no room for this run's changes
  } cases[] = {
      {"with room", WriteSettings(users), true},
      {"without room", CrowdedSettings(users, 1024), false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    platform::OwnedHandle hold = HoldSettingsFile(test.bytes);
    ASSERT_TRUE(hold);
    RECT moved_to{};
    {
      const RunningProgram program;
      ASSERT_TRUE(program.Window());
      program.PostCommand(IDM_POPOUT_MODE_FIRST + static_cast<int>(PopoutMode::kNormal));
      const HWND popout = program.WindowTitled(L"ZORV Popout");
      ASSERT_TRUE(popout);
      DismissSettingsNotice(program);
      // As when the user has dragged it there.
      SetWindowPos(popout, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      SendMessageW(popout, WM_EXITSIZEMOVE, 0, 0);
      moved_to = BoundsOf(popout);
      hold.Reset();
      EXPECT_EQ(program.Close(), 0U);
    }
    if (!test.keepsAll) {
      EXPECT_EQ(ReadBytes(profile_.SettingsFile()), test.bytes);
      // The save that found no room came as the program closed: it says so at the next start.
      const RunningProgram next;
      ASSERT_TRUE(next.Window());
      DismissSettingsNotice(next);
      EXPECT_EQ(next.Close(), 0U);
      EXPECT_EQ(TakeFilesBeside(profile_.SettingsFile()), std::set<std::string>{});
      continue;
    }
    EXPECT_EQ(TakeFilesBeside(profile_.SettingsFile()), std::set<std::string>{});
    const AppSettings saved = profile_.Saved();
    EXPECT_EQ(saved.theme, ThemeSetting::kLight);
    EXPECT_EQ(saved.Read(ui::kPopoutMode), PopoutMode::kNormal);
    for (const char* skin : {"a.skin", "b.skin"}) EXPECT_EQ(saved.PopoutBounds(skin), users.PopoutBounds(skin)) << skin;
    EXPECT_EQ(saved.PopoutBounds(kDefaultPopoutSkin),
              (SavedRect{moved_to.left, moved_to.top, moved_to.right, moved_to.bottom}));
    EXPECT_TRUE(saved.MainWindowPlacement());
  }
}

void RunCommand(const RunningProgram& program, int id) { SendMessageW(program.Window(), WM_COMMAND, id, 0); }

// The choice of a skin waits for a file held at the start, while a reload of the skins frees the list it was made from.
TEST_F(Program, KeepsTheSkinChosenWhileTheFileWasHeldThroughAReloadOfTheSkins) {
  AppSettings users = ProgramProfile::Defaults();
  users.theme = ThemeSetting::kLight;
  platform::OwnedHandle hold = HoldSettingsFile(WriteSettings(users));
  ASSERT_TRUE(hold);
  const RunningProgram program;
  ASSERT_TRUE(program.Window());
  program.PostCommand(IDM_POPOUT_MODE_FIRST + static_cast<int>(PopoutMode::kNormal));
  ASSERT_TRUE(program.WindowTitled(L"ZORV Popout"));
  DismissSettingsNotice(program);
  RunCommand(program, IDM_SKIN_FIRST + 2);  // after the built-in skin, the program's own Console and Native
  RunCommand(program, IDM_RELOAD_SKINS);
  hold.Reset();
  RunCommand(program, IDM_SIDEBAR);
  const AppSettings saved = profile_.Saved();
  EXPECT_EQ(program.Close(), 0U);

  EXPECT_EQ(saved.PopoutSkinId(), "com.zorv.wintaskman");
  EXPECT_EQ(saved.theme, ThemeSetting::kLight);
  EXPECT_FALSE(saved.ReadUiFlag(ui::kSidebarVisible));
  EXPECT_EQ(profile_.Saved().PopoutSkinId(), "com.zorv.wintaskman");
}

// Another version of the program, or another copy of this one, may save the file while this one runs.
TEST_F(Program, KeepsWhatAnotherRunSavedMeanwhile) {
  const RunningProgram program;
  ASSERT_TRUE(program.Window());
  AppSettings others = profile_.Saved();
  others.theme = ThemeSetting::kLight;
  others.uiStrings["laterText"] = "x";
  profile_.Save(others);
  RunCommand(program, IDM_SIDEBAR);
  EXPECT_EQ(program.Close(), 0U);

  const AppSettings saved = profile_.Saved();
  EXPECT_EQ(saved.theme, ThemeSetting::kLight);
  EXPECT_EQ(saved.GetUiString("laterText"), "x");
  EXPECT_FALSE(saved.ReadUiFlag(ui::kSidebarVisible));
}

TEST_F(Program, SavesAChangeAtOnceAndKeepsUnknownKeys) {
  WriteBytes(profile_.SettingsFile(),
             R"({"schemaVersion":12,"checkForUpdatesOnStart":false,"later":{"list":[1,2.50]},"laterText":"x"})");
  const RunningProgram program;
  const HWND sidebar = program.Control(IDC_SIDEBAR);
  ASSERT_TRUE(sidebar);
  program.PostCommand(IDM_SIDEBAR);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(sidebar); }));

  const AppSettings saved = profile_.Saved();
  EXPECT_FALSE(saved.ReadUiFlag(ui::kSidebarVisible));
  EXPECT_EQ(saved.preservedJson.at("later"), R"({"list":[1,2.50]})");
  EXPECT_EQ(saved.GetUiString("laterText"), "x");
  EXPECT_EQ(program.Close(), 0U);
}

TEST_F(Program, ComesBackWhereItWasClosed) {
  RECT closed_at{};
  {
    const RunningProgram first;
    PlaceWindow(first.Window(), RectAt(130, 90, 900, 650));
    closed_at = BoundsOf(first.Window());
    ASSERT_EQ(first.Close(), 0U);
  }
  const RunningProgram second;
  EXPECT_TRUE(BoundsOf(second.Window()) == closed_at);
  EXPECT_EQ(Width(closed_at), 900);
}

TEST_F(Program, ASecondStartRaisesTheFirstWindowButASelfTestRunsBesideIt) {
  const RunningProgram first;
  const HWND window = first.Window();
  ASSERT_TRUE(window);
  PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(window); }));

  EXPECT_EQ(RunSelfTest(L"--page=nowhere"), 1U);
  EXPECT_TRUE(IsIconic(window));

  EXPECT_EQ(RunningProgram().WaitForExit(), 0U);
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(window); }));
  EXPECT_EQ(first.Close(), 0U);
}

TEST_F(Program, WritesItsDiagnosisOfTheUsageDatabaseWithoutAWindowAndEnds) {
  const std::filesystem::path dump = std::filesystem::path(platform::TemporaryFolder()) / "zorv-srum-schema.txt";
  std::filesystem::remove(dump);
  EXPECT_EQ(RunSelfTest(L"--dump-srum-schema"), 0U);
  const std::string text = ReadBytes(dump);
  std::filesystem::remove(dump);

  if (!std::filesystem::exists(platform::SystemFolder() + L"\\sru\\SRUDB.dat")) {
    // One line, which says where the database should have been.
    EXPECT_TRUE(text.starts_with("Copy failed: Could not open SRUM source \"")) << text;
    EXPECT_TRUE(text.ends_with("administrator elevation alone does not create history.\n")) << text;
    EXPECT_EQ(std::ranges::count(text, '\n'), 1) << text;
  } else {
    // It goes to the end, unless the copy or the open fails, which then ends it.
    const std::string last_line = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_TRUE(last_line == "Done.\n" || last_line.starts_with("Copy failed: ") ||
                last_line.starts_with("Open failed: "))
        << text;
  }
}

}  // namespace
}  // namespace zorv::tests
