#include <gtest/gtest.h>

#include "host/pages/startup/startup_switch.h"
#include "host/pages/users/users_page.h"
#include "host/shell/control_ids.h"
#include "platform/registry.h"
#include "tests/support/program/program_profile.h"
#include "tests/support/program/running_program.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

using platform::RegistryKey;

// A value under HKCU\Software\Microsoft\Windows\CurrentVersion that goes with the test.
class ScratchValue {
 public:
  explicit ScratchValue(const std::wstring& subkey)
      : key_(RegistryKey::Create(HKEY_CURRENT_USER, (LR"(Software\Microsoft\Windows\CurrentVersion\)" + subkey).c_str(),
                                 KEY_ALL_ACCESS)) {}
  ~ScratchValue() { RegDeleteValueW(key_.Get(), L"ZorvTest"); }

  void Set(DWORD type, std::string_view bytes) const {
    RegSetValueExW(key_.Get(), L"ZorvTest", 0, type, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  }
  int FirstByte() const {
    const platform::RegistryValue value = key_.Read(L"ZorvTest");
    return value.data.empty() ? -1 : static_cast<int>(value.data[0]);
  }

 private:
  RegistryKey key_;
};

TEST(StartupSwitch, EnableAndDisableWriteTheirOwnValueWhileToggleGoesByTheRegistry) {
  const ScratchValue approval(LR"(Explorer\StartupApproved\Run32)");
  const StartupRowRef item = {core::StartupItemKind::kUserRunKey, "Run [32-bit]", "ZorvTest"};
  const auto after = [&](StartupChange change) {
    EXPECT_EQ(ChangeStartupItem(item, change, true), ERROR_SUCCESS);
    return approval.FirstByte();
  };
  EXPECT_EQ(after(StartupChange::kToggle), 3);
  EXPECT_EQ(after(StartupChange::kDisable), 3);
  EXPECT_EQ(after(StartupChange::kToggle), 2);
  approval.Set(REG_BINARY, "\x06");
  EXPECT_EQ(after(StartupChange::kEnable), 2);

  approval.Set(REG_BINARY, "\x09 is longer than any known value");
  EXPECT_EQ(ChangeStartupItem(item, StartupChange::kEnable, true), ERROR_MORE_DATA);
  EXPECT_EQ(approval.FirstByte(), 9);
  EXPECT_EQ(ChangeStartupItem({core::StartupItemKind::kPackagedTask, "elsewhere"}, StartupChange::kEnable, true),
            ERROR_NOT_SUPPORTED);
}

TEST(UsersPage, SignsOffOnlyTheSessionThatWasAskedAbout) {
  struct NoMenu final : IProcessMenu {
    void ShowProcessContextMenu(const DisplayRow&, POINT, IProcessViewItems*) override {}
  } process_menu;
  tests::TestShell shell;
  std::vector<std::uint32_t> signed_off;
  UsersPage page(shell.messages, shell.poll, shell.settings, shell.pages, shell.table, shell.snapshots, process_menu,
                 {.signOff = [&](std::uint32_t id) { return signed_off.push_back(id), true; }});
  const auto sign_in = [&](std::uint64_t logon_time) {
    const auto snapshot = core::MakeSystemSnapshot();
    snapshot->sessions = {{.sessionId = 5, .logonTime = logon_time, .userName = "ana", .displayName = "ana"}};
    shell.snapshots.InstallFixture(snapshot);
  };
  sign_in(100);
  shell.Show(PageIndex::kUsers);

  // Presses the button in whichever box is showing.
  int answer = IDNO;
  std::function<void()> meanwhile = [] {};
  shell.messages.OnTimer(IDT_HARNESS_STEP, [&] {
    const HWND box = FindWindowW(L"#32770", L"Sign off");
    if (!IsWindowVisible(box)) return;
    meanwhile();
    tests::ClickButton(box, GetDlgItem(box, answer) ? answer : IDOK);
  });
  shell.messages.StartTimer(IDT_HARNESS_STEP, 200);

  page.SignOff({5, 100, "ana"});
  EXPECT_TRUE(signed_off.empty());
  answer = IDYES;
  page.SignOff({5, 100, "ana"});
  EXPECT_EQ(signed_off.size(), 1u);
  meanwhile = [&] { sign_in(200); };
  page.SignOff({5, 100, "ana"});
  EXPECT_EQ(signed_off.size(), 1u);
  shell.Close();
}

// Presses the page's button on the row with this name, and waits for its check box to change.
bool Toggle(const tests::RunningProgram& program, std::wstring_view name) {
  if (!program.SelectTableRow(1, name)) return false;
  const std::wstring wanted = program.TableCell(0, 0) == L"1" ? L"0" : L"1";
  tests::WaitUntil([&] { return IsWindowEnabled(program.Control(IDC_PAGE_ACTION)); });
  tests::ClickButton(program.Window(), IDC_PAGE_ACTION);
  return tests::WaitUntil([&] { return program.TableCell(0, 0) == wanted; });
}

TEST(InventoryPagesProgram, StopsAndStartsAServiceAndTogglesAStartupItem) {
  const ScratchValue run(L"Run"), approval(LR"(Explorer\StartupApproved\Run)");
  run.Set(REG_SZ, std::string_view("x\0\0\0", 4));
  const tests::ProgramProfile profile;
  const tests::RunningProgram program(L"--start-page=services");

  program.Search(L"Spooler");
  ASSERT_TRUE(tests::WaitUntil([&] { return program.TableRowCount() == 1; }));
  EXPECT_TRUE(Toggle(program, L"Spooler"));
  EXPECT_TRUE(Toggle(program, L"Spooler"));

  program.SelectPage(PageIndex::kStartupApps);
  program.Search(L"ZorvTest");
  ASSERT_TRUE(tests::WaitUntil([&] { return program.TableRowCount() == 1; }));
  EXPECT_TRUE(Toggle(program, L"ZorvTest"));
  EXPECT_EQ(approval.FirstByte(), 3);
  EXPECT_EQ(program.Close(), 0u);
}

TEST(InventoryPagesProgram, PassesTheAppHistorySortCheck) {
  const tests::ProgramProfile profile;
  EXPECT_EQ(tests::RunSelfTest(L"--verify-app-history-sort"), 0u);
}

}  // namespace
}  // namespace zorv::host
