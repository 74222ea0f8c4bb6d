/*
 * Tests the actions that change something outside the program: switching startup items, acting on
 * user sessions, and stopping or starting a service. The startup switch is checked through real
 * registry values that ScratchValue removes afterwards. The users page runs in a test shell, with
 * callbacks that note what would be done and a timer that answers its dialogs. The last tests
 * start the real program and press its buttons.
 */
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
  // Removes the value but leaves the key, which may hold values of others.
  ~ScratchValue() { RegDeleteValueW(key_.Get(), L"ZorvTest"); }

  // Writes the bytes as they are, so text has to be passed as UTF-16 with its terminator.
  void Set(DWORD type, std::string_view bytes) const {
    RegSetValueExW(key_.Get(), L"ZorvTest", 0, type, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  }
  // Gives -1 when the value is missing or empty, which no stored byte can be.
  int FirstByte() const {
    const platform::RegistryValue value = key_.Read(L"ZorvTest");
    return value.data.empty() ? -1 : static_cast<int>(value.data[0]);
  }

 private:
  RegistryKey key_;
};

TEST(StartupSwitch, EnableAndDisableWriteTheirOwnValueWhileToggleGoesByTheRegistry) {
  const ScratchValue approval(LR"(Explorer\StartupApproved\Run32)");
  // The source with [32-bit] in its name is what leads to the Run32 key that the scratch value
  // above uses.
  const StartupRowRef item = {core::StartupItemKind::kUserRunKey, "Run [32-bit]", "ZorvTest"};
  const auto after = [&](StartupChange change) {
    EXPECT_EQ(ChangeStartupItem(item, change, true), ERROR_SUCCESS);
    return approval.FirstByte();
  };
  // Without a stored value the item counts as enabled, so the first toggle writes 3, disabled.
  // Disabling again leaves 3, and the next toggle gives 2, enabled. The calls pass the same last
  // argument, so the difference between the two toggles comes from the registry.
  EXPECT_EQ(after(StartupChange::kToggle), 3);
  EXPECT_EQ(after(StartupChange::kDisable), 3);
  EXPECT_EQ(after(StartupChange::kToggle), 2);
  approval.Set(REG_BINARY, "\x06");
  EXPECT_EQ(after(StartupChange::kEnable), 2);

  approval.Set(REG_BINARY, "\x09 is longer than any known value");
  // A value longer than the known form is refused and left as it was, so nothing in it is lost.
  EXPECT_EQ(ChangeStartupItem(item, StartupChange::kEnable, true), ERROR_MORE_DATA);
  EXPECT_EQ(approval.FirstByte(), 9);
  EXPECT_EQ(ChangeStartupItem({core::StartupItemKind::kPackagedTask, "elsewhere"}, StartupChange::kEnable, true),
            ERROR_NOT_SUPPORTED);
}

TEST(UsersPage, ActsOnlyOnTheSessionThatWasAskedAbout) {
  struct NoMenu final : IProcessMenu {
    void ShowProcessContextMenu(const DisplayRow&, POINT, IProcessViewItems*) override {}
  } process_menu;
  tests::TestShell shell;
  std::vector<std::pair<std::string, std::uint32_t>> acted;
  const auto note = [&](const char* what) {
    // Makes one callback for all three actions: it notes the name and the session id, accepts and
    // drops further arguments such as a message text, and reports success.
    return [&acted, what](std::uint32_t id, auto&&...) { return acted.emplace_back(what, id), true; };
  };
  // What Windows says now, which may be newer than the last snapshot.
  SessionRowRef signed_in = {5, 100, "ana"};
  // The first callback is the page's live check of the session. It reads signed_in by reference,
  // so the test can change the answer later.
  UsersPage page(shell.messages, shell.poll, shell.settings, shell.pages, shell.table, shell.snapshots, process_menu,
                 {[&](const SessionRowRef& session) { return session == signed_in; }, note("disconnect"),
                  note("sign off"), note("message")});
  // Installs a snapshot in which session 5 belongs to the sign-in with this logon time.
  const auto sign_in = [&](std::uint64_t logon_time) {
    const auto snapshot = core::MakeSystemSnapshot();
    snapshot->sessions = {{.sessionId = 5, .logonTime = logon_time, .userName = "ana", .displayName = "ana"}};
    shell.snapshots.InstallFixture(snapshot);
  };
  sign_in(100);
  shell.Show(PageIndex::kUsers);

  // Answers whichever box is showing: types a message in the message dialog, and presses `answer` or OK. Notes the
  // captions of the boxes that only tell.
  int answer = IDNO;
  std::vector<std::wstring> shown;
  // Runs once, while a box is open and before it is answered, to change the world between question
  // and answer.
  std::function<void()> meanwhile = [] {};
  // The page's calls do not return until their boxes are closed, so the answers have to come from
  // a timer that runs inside the box's own message loop. Each tick handles one visible box.
  shell.messages.OnTimer(IDT_HARNESS_STEP, [&] {
    for (const wchar_t* caption : {L"Sign off", L"Send message", L"Disconnect"}) {
      const HWND box = FindWindowW(L"#32770", caption);
      if (!IsWindowVisible(box)) continue;
      if (const HWND message = GetDlgItem(box, 1014)) {
        // A box with neither the message field nor a Yes button has no question to ask, so its
        // caption is noted as a notice.
        SetWindowTextW(message, L"  hello ");
      } else if (!GetDlgItem(box, IDYES)) {
        shown.push_back(caption);
      }
      meanwhile();
      // Cleared before the click, so that the notice which may follow does not run it a second
      // time.
      meanwhile = [] {};
      return tests::ClickButton(box, GetDlgItem(box, answer) ? answer : IDOK);
    }
  });
  shell.messages.StartTimer(IDT_HARNESS_STEP, 200);
  const SessionRowRef chosen = {5, 100, "ana"};
  using Acts = std::vector<std::pair<std::string, std::uint32_t>>;

  // The first answer is No, so nothing may be done.
  page.SignOff(chosen);
  EXPECT_TRUE(acted.empty());
  answer = IDYES;
  page.SignOff(chosen);
  page.Disconnect(chosen);
  page.MessageSession(chosen);
  EXPECT_EQ(acted, (Acts{{"sign off", 5}, {"disconnect", 5}, {"message", 5}}));
  EXPECT_TRUE(shown.empty());

  // Another user has been given session 5 while the question stood, or since the row was drawn.
  acted.clear();
  // The live check still accepts the old sign-in here, so it is the newer snapshot that has to
  // stop each action.
  meanwhile = [&] { sign_in(200); };
  page.SignOff(chosen);
  // Puts the old sign-in back, so that the message dialog opens before the session changes under
  // it. Disconnect then starts with the session already changed.
  sign_in(100);
  meanwhile = [&] { sign_in(200); };
  page.MessageSession(chosen);
  page.Disconnect(chosen);
  EXPECT_TRUE(acted.empty());
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"Sign off", L"Send message", L"Disconnect"}));

  // Or since the last snapshot was taken.
  sign_in(100);
  // Now the snapshot still agrees with the row and the live check does not, which must stop the
  // actions as well. Three more notices make 6.
  signed_in.logonTime = 200;
  page.SignOff(chosen);
  page.MessageSession(chosen);
  page.Disconnect(chosen);
  EXPECT_TRUE(acted.empty());
  EXPECT_EQ(shown.size(), 6u);
  shell.Close();
}

TEST(UsersPage, KnowsASignInByItsAccountAndLogonTime) {
  // A logon time with this bit set stands for a sign-in whose time is not known. It matches a
  // session that reports time 0 for the same account, but not one that reports a real time.
  const std::uint64_t numbered = core::kLogonInstanceBit | 3;
  const auto now = [](std::string account, std::uint64_t logon_time) {
    return std::optional<core::SessionSnapshot>({.sessionId = 5, .logonTime = logon_time, .userName = account});
  };
  EXPECT_TRUE(IsSameSignIn({5, 100, "pc\\ana"}, now("pc\\ana", 100)));
  EXPECT_TRUE(IsSameSignIn({5, numbered, "pc\\ana"}, now("pc\\ana", 0)));
  EXPECT_FALSE(IsSameSignIn({5, 100, "pc\\ana"}, now("pc\\ana", 200)));
  EXPECT_FALSE(IsSameSignIn({5, 100, "pc\\ana"}, now("pc\\bo", 100)));
  EXPECT_FALSE(IsSameSignIn({5, numbered, "pc\\ana"}, now("pc\\ana", 100)));
  EXPECT_FALSE(IsSameSignIn({5, 100, "pc\\ana"}, std::nullopt));
}

// Presses the page's button on the row with this name, and waits for its check box to change.
bool Toggle(const tests::RunningProgram& program, std::wstring_view name) {
  if (!program.SelectTableRow(1, name)) return false;
  // Reads the first row's check box, so the list must already be narrowed to the one row meant.
  const std::wstring wanted = program.TableCell(0, 0) == L"1" ? L"0" : L"1";
  // The button can be disabled for a while, and a click on it then would do nothing.
  tests::WaitUntil([&] { return IsWindowEnabled(program.Control(IDC_PAGE_ACTION)); });
  tests::ClickButton(program.Window(), IDC_PAGE_ACTION);
  return tests::WaitUntil([&] { return program.TableCell(0, 0) == wanted; });
}

TEST(InventoryPagesProgram, StopsAndStartsAServiceAndTogglesAStartupItem) {
  const ScratchValue run(L"Run"), approval(LR"(Explorer\StartupApproved\Run)");
  // The text "x" in UTF-16 with its terminator, 4 bytes. The length is given because the literal
  // would otherwise end at its first zero.
  run.Set(REG_SZ, std::string_view("x\0\0\0", 4));
  const tests::ProgramProfile profile;
  const tests::RunningProgram program(L"--start-page=services");

  program.Search(L"Spooler");
  ASSERT_TRUE(tests::WaitUntil([&] { return program.TableRowCount() == 1; }));
  EXPECT_TRUE(Toggle(program, L"Spooler"));
  // The second toggle brings the service back to the state it was in before the test.
  EXPECT_TRUE(Toggle(program, L"Spooler"));

  program.SelectPage(PageIndex::kStartupApps);
  program.Search(L"ZorvTest");
  ASSERT_TRUE(tests::WaitUntil([&] { return program.TableRowCount() == 1; }));
  EXPECT_TRUE(Toggle(program, L"ZorvTest"));
  // The check box alone could be wrong, so the stored value is read too: 3 means disabled.
  EXPECT_EQ(approval.FirstByte(), 3);
  EXPECT_EQ(program.Close(), 0u);
}

TEST(InventoryPagesProgram, PassesTheAppHistorySortCheck) {
  const tests::ProgramProfile profile;
  EXPECT_EQ(tests::RunSelfTest(L"--verify-app-history-sort"), 0u);
}

}  // namespace
}  // namespace zorv::host
