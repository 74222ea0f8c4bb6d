#include <gtest/gtest.h>

#include <atomic>

#include "host/tools/inspector/inspector_frame.h"
#include "host/tools/inspector/process_inspector.h"
#include "providers/windows/system/process_details.h"
#include "tests/support/full_machine.h"
#include "tests/support/shell/test_shell.h"
#include "tests/support/silent_file_name.h"
#include "tests/support/stand_in/stand_in_process.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

using core::DetailsListStatus;

const std::wstring kLongValue(10'000, L'x');

struct NoIcons final : IProcessIcons {
  HICON ProcessIconFor(const core::ProcessSnapshot&) override { return nullptr; }
};

std::wstring ClipboardText() {
  if (!OpenClipboard(nullptr)) return {};
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  std::wstring text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : L"";
  GlobalUnlock(data);
  CloseClipboard();
  return text;
}

class InspectorTest : public testing::Test {
 protected:
  InspectorTest() { shell_.snapshots.InstallFixture(machine_); }
  ~InspectorTest() override {
    SetEvent(may_read_.Get());
    shell_.Close();
  }

  core::ProcessOpenResources Read(const core::ProcessKey& key) {
    ++reads_;
    WaitForSingleObject(may_read_.Get(), INFINITE);
    const std::string pid = std::to_string(key.pid);
    return {DetailsListStatus::kRead, {"app", pid},
            DetailsListStatus::kRead, {"=C:=C:\\", "Long=" + platform::ToUtf8(kLongValue), "Temp=T"},
            DetailsListStatus::kRead, {{"file of " + pid}}};
  }

  core::ProcessKey Key(int index) const { return machine_->processes[index].key; }
  HWND Item(int id) const { return GetDlgItem(inspector_.Window(), id); }
  std::wstring Text(int id) const { return WindowText(Item(id)); }
  std::wstring LastProperty() const {
    const HWND list = Item(IDC_INSPECTOR_PROPERTIES);
    wchar_t text[64] = {};
    ListView_GetItemText(list, ListView_GetItemCount(list) - 1, 0, text, std::size(text));
    return text;
  }
  bool AwaitDetails() const {
    return shell_.PumpUntil([&] { return Text(IDC_INSPECTOR_COMMAND_LINE) != L"Loading…"; });
  }
  std::wstring Copy() const {
    SendMessageW(inspector_.Window(), WM_COMMAND, IDC_INSPECTOR_COPY, 0);
    return ClipboardText();
  }

  tests::TestShell shell_;
  const core::SharedSnapshot machine_ = tests::MakeFullMachineSnapshot({});
  const platform::OwnedHandle may_read_{CreateEventW(nullptr, TRUE, TRUE, nullptr)};
  std::atomic<int> reads_ = 0;
  NoIcons icons_;
  ProcessInspector inspector_{shell_.messages,
                              shell_.poll,
                              shell_.settings,
                              shell_.snapshots,
                              shell_.pages,
                              icons_,
                              [this](const core::ProcessKey& key) { return Read(key); }};
};

TEST_F(InspectorTest, TurnsToAnotherProcessWithoutWaitingOrMixingThem) {
  EXPECT_FALSE(inspector_.OpenProcessInspector({Key(3).pid, Key(3).startTime + 1}));
  EXPECT_FALSE(inspector_.Window());
  ASSERT_TRUE(inspector_.OpenProcessInspector(Key(3)));
  ASSERT_TRUE(AwaitDetails());
  EXPECT_EQ(LastProperty(), L"Open file");

  const HWND window = inspector_.Window();
  ResetEvent(may_read_.Get());
  inspector_.OpenProcessInspector(Key(4));
  EXPECT_EQ(LastProperty(), L"Base priority");
  ASSERT_TRUE(shell_.PumpUntil([&] { return reads_ == 2; }));
  inspector_.OpenProcessInspector(Key(5));  // while that read is blocked
  SetEvent(may_read_.Get());
  ASSERT_TRUE(AwaitDetails());
  EXPECT_EQ(inspector_.Window(), window);
  EXPECT_EQ(Text(IDC_INSPECTOR_COMMAND_LINE), L"app " + std::to_wstring(Key(5).pid));
  EXPECT_EQ(Text(IDC_INSPECTOR_SUMMARY), L"Open resources: 1 files, 0 keys, 0 pipes/sockets");
}

TEST_F(InspectorTest, SaysSoWhenTheProcessGoesDuringTheRead) {
  ResetEvent(may_read_.Get());
  inspector_.OpenProcessInspector(Key(3));
  const auto without = std::make_shared<core::SystemSnapshot>(*machine_);
  without->processes.erase(without->processes.begin() + 3);
  shell_.snapshots.SetFilter([without](const core::SharedSnapshot&) { return without; });
  shell_.snapshots.Start();
  ASSERT_TRUE(shell_.PumpUntil([&] { return Text(IDC_INSPECTOR_HEADER).ends_with(L"No longer running"); }));
  SetEvent(may_read_.Get());
  ASSERT_TRUE(AwaitDetails());
  EXPECT_EQ(Text(IDC_INSPECTOR_COMMAND_LINE), L"The process exited before its details could be read.");
  EXPECT_EQ(Text(IDC_INSPECTOR_SUMMARY), L"Open resources: Unavailable");
  EXPECT_EQ(LastProperty(), L"Base priority");
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_INSPECTOR_COPY)));
}

TEST_F(InspectorTest, CopiesWholeValuesOfTheFilteredOrSelectedRows) {
  inspector_.OpenProcessInspector(Key(3));
  ASSERT_TRUE(AwaitDetails());
  EXPECT_EQ(Copy(), L"=C:=C:\\\r\nLong=" + kLongValue + L"\r\nTemp=T\r\n");
  SetWindowTextW(Item(IDC_INSPECTOR_FILTER), L"XXX");
  EXPECT_EQ(Copy(), L"Long=" + kLongValue + L"\r\n");
  SetWindowTextW(Item(IDC_INSPECTOR_FILTER), L"");
  ListView_SetItemState(Item(IDC_INSPECTOR_ENVIRONMENT), 2, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(Copy(), L"Temp=T\r\n");
}

TEST_F(InspectorTest, OpensAgainAtTheSizeItWasGiven) {
  const auto reopened_size = [&] {
    SendMessageW(inspector_.Window(), WM_CLOSE, 0, 0);
    inspector_.OpenProcessInspector(Key(3));
    RECT rect{};
    GetWindowRect(inspector_.Window(), &rect);
    return std::pair(rect.right - rect.left, rect.bottom - rect.top);
  };
  shell_.settings.Change([](AppSettings& settings) {
    settings.SetUiString(ui::kProcessInspectorWidthDips, "99999999999");
    settings.SetUiString(ui::kProcessInspectorHeightDips, "12");
  });
  EXPECT_EQ(reopened_size(), std::pair(560L, 640L));
  SetWindowPos(inspector_.Window(), nullptr, 0, 0, 700, 720, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageW(inspector_.Window(), WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(reopened_size(), std::pair(700L, 720L));
}

TEST(InspectorWithRealDetails, ShowsTheRestAndClosesAtOnceThoughAFileNameNeverComes) {
  const tests::TemporaryFolder folder;
  const tests::StandInProcess holder(tests::StandInKind::kHolder, L'"' + (folder / "held.txt").wstring() + L'"');
  tests::TestShell shell;
  const core::SharedSnapshot machine = tests::MakeFullMachineSnapshot({});
  shell.snapshots.InstallFixture(machine);
  NoIcons icons;
  auto inspector =
      std::make_unique<ProcessInspector>(shell.messages, shell.poll, shell.settings, shell.snapshots, shell.pages,
                                         icons, [&holder](const core::ProcessKey&) {
                                           return providers::ReadProcessDetails(holder.Key(), tests::SilentFileName);
                                         });
  const auto summary = [&] { return WindowText(GetDlgItem(inspector->Window(), IDC_INSPECTOR_SUMMARY)); };

  ASSERT_TRUE(inspector->OpenProcessInspector(machine->processes[3].key));
  for (int opening = 0; opening < 2; ++opening) {  // then Refresh, which must not wait for the first either
    ASSERT_TRUE(shell.PumpUntil([&] { return summary().starts_with(L"Open resources: "); })) << summary();
    EXPECT_TRUE(summary().starts_with(L"Open resources: 0 files, ")) << summary();
    SendMessageW(inspector->Window(), WM_COMMAND, IDC_INSPECTOR_REFRESH, 0);
  }

  const auto start = std::chrono::steady_clock::now();
  shell.Close();
  inspector.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  SetEvent(tests::SilentFileNameRelease());
}

TEST(InspectorTexts, ThreadsThatNobodyCountedAreADash) {
  for (const auto& [count, text] : {std::pair(0u, L"—"), std::pair(7u, L"7")}) {
    const core::ProcessSnapshot record{.threadCount = count};
    const InspectorRows rows = BuildInspectorProperties({.key = record.key, .record = &record});
    const auto threads = std::ranges::find(rows, std::wstring(L"Threads"), &InspectorRow::name);
    ASSERT_NE(threads, rows.end());
    EXPECT_EQ(threads->value, text);
  }
}

TEST(InspectorTexts, QuoteArgumentsAndExplainWhatWasNotRead) {
  const std::string arguments[] = {"C:\\plain", "", "a \\b", "say\"hi"};
  EXPECT_EQ(JoinCommandLineArguments(arguments), R"(C:\plain "" "a \\b" "say\"hi")");
  EXPECT_EQ(SplitEnvironmentEntry("=C:=C:\\a=b"), (InspectorRow{L"=C:", L"C:\\a=b"}));

  const core::ProcessOpenResources limited{.argumentStatus = DetailsListStatus::kRead,
                                           .environmentStatus = DetailsListStatus::kAccessDenied};
  EXPECT_EQ(CommandLineText(limited), L"None");
  EXPECT_EQ(BuildEnvironmentRows(limited, SearchText(L"path")), (InspectorRows{{L"Access denied", L""}}));
}

}  // namespace
}  // namespace zorv::host
