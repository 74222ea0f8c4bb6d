// The tools in the real program.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "host/pages/settings/setting_rows.h"
#include "host/shell/command_ids.h"
#include "host/shell/control_ids.h"
#include "host/tools/new_task.h"
#include "host/tools/replacement/replacement_command.h"
#include "host/tools/replacement/replacement_entry.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "tests/support/program/program_profile.h"
#include "tests/support/program/running_program.h"
#include "tests/support/temporary_folder.h"

namespace zorv::tests {
namespace {

using namespace host;
namespace fs = std::filesystem;

TEST(ToolsInTheProgram, RunsANewTaskWhoseExpansionIsMuchLongerThanItsText) {
  const ProgramProfile profile;
  const TemporaryFolder folder;
  const std::wstring command =
      L"cmd.exe" + std::wstring(400, L' ') + L"/c mkdir \"" + (folder / L"ran").wstring() + L'"';
  SetEnvironmentVariableW(L"ZORV_TEST_COMMAND", command.c_str());
  const RunningProgram program;
  program.PostCommand(IDM_RUN_NEW_TASK);
  const HWND dialog = program.WindowTitled(L"Create new task");
  ASSERT_TRUE(dialog);
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);  // blank, so it stays open
  SendDlgItemMessageW(dialog, IDC_NEW_TASK_COMMAND, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"%ZORV_TEST_COMMAND%"));
  ClickButton(dialog, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(folder / L"ran"); }));
}

TEST(ToolsInTheProgram, ObeysThePolicyOnlyWhenStandingIn) {
  const ProgramProfile profile;
  constexpr wchar_t kPolicies[] = LR"(Software\Microsoft\Windows\CurrentVersion\Policies\System)";
  const DWORD on = 1;
  if (IsTaskManagerDisabledByPolicy()) GTEST_SKIP() << "this machine has the policy";
  RegSetKeyValueW(HKEY_CURRENT_USER, kPolicies, L"DisableTaskMgr", REG_DWORD, &on, sizeof(on));
  const RunningProgram refused(LR"("C:\Windows\System32\Taskmgr.exe" /4)");
  PostMessageW(refused.WindowTitled(L"Ruru Zezidov"), WM_CLOSE, 0, 0);
  EXPECT_EQ(refused.WaitForExit(), 0U);
  EXPECT_TRUE(RunningProgram().Window());
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kPolicies, L"DisableTaskMgr");
}

// These change the machine's own entry, so they leave a machine alone that has one.
class InstalledProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    if (platform::RegistryKey::Open(key_.root, key_.path) || !platform::IsProcessElevated()) GTEST_SKIP();
    fs::create_directories(installed_.parent_path());
    ASSERT_TRUE(CopyFileW(ProgramPath("zorv.exe").c_str(), installed_.c_str(), FALSE));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    RegDeleteKeyW(key_.root, key_.path);
    EXPECT_TRUE(WaitUntil([&] { return DeleteFileW(installed_.c_str()); }));
    RemoveDirectoryW(installed_.parent_path().c_str());
  }

  std::optional<DWORD> Run(const wchar_t* option) const { return RunningProgram(option, installed_).WaitForExit(); }
  std::optional<std::wstring> Debugger() const {
    return platform::RegistryKey::Open(key_.root, key_.path).ReadText(L"Debugger");
  }

  const ProgramProfile profile_;
  const IfeoKey key_;
  const fs::path installed_ = platform::KnownFolder(FOLDERID_ProgramFiles) + LR"(\ZORV under test\zorv.exe)";
};

TEST_F(InstalledProgramTest, TheOneJobModeReportsByItsExitCode) {
  EXPECT_EQ(RunningProgram(kEnableReplacementOption).WaitForExit(), 3U);
  EXPECT_EQ(Run(kEnableReplacementOption), 0U);
  EXPECT_EQ(Debugger(), QuoteText(installed_));
  EXPECT_EQ(Run(kDisableReplacementOption), 0U);
  EXPECT_FALSE(platform::RegistryKey::Open(key_.root, key_.path));

  RegSetKeyValueW(key_.root, key_.path, L"Debugger", REG_SZ, L"other.exe", sizeof(L"other.exe"));
  EXPECT_EQ(Run(kEnableReplacementOption), 2U);
  EXPECT_EQ(Run(kDisableReplacementOption), 2U);
  EXPECT_EQ(Run(kUninstallReplacementOption), 0U);
  EXPECT_EQ(Debugger(), L"other.exe");
}

TEST_F(InstalledProgramTest, TheSettingsSwitchTurnsItOnAndOff) {
  const RunningProgram program(L"", installed_);
  program.SelectPage(PageIndex::kSettings);
  const HWND form = program.Control(IDC_SETTINGS_CONTAINER);
  const HWND toggle = GetDlgItem(form, IDC_REPLACEMENT);
  for (const bool on : {true, false}) {
    PostMessageW(toggle, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] {
      return Debugger().has_value() == on && IsWindowEnabled(program.Window()) &&
             (Button_GetCheck(toggle) == BST_CHECKED) == on;
    }));
  }
  EXPECT_EQ(program.Close(), 0U);
}

}  // namespace
}  // namespace zorv::tests
