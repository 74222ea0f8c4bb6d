// The readers against the real Service Control Manager and registry. What a test plants goes into a stand-in for the
// user's hive, which only this process sees.
#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include <algorithm>

#include "platform/environment.h"
#include "platform/registry.h"
#include "providers/windows/inventory/drivers.h"
#include "providers/windows/inventory/installed_apps.h"
#include "providers/windows/inventory/service_manager.h"
#include "providers/windows/inventory/services.h"
#include "providers/windows/inventory/startup_approval.h"
#include "tests/support/temporary_folder.h"

namespace zorv::providers {
namespace {

using namespace std::string_literals;
using core::StartupApproval;
using core::StartupItemKind;
using platform::RegistryKey;

constexpr wchar_t kRun[] = LR"(Software\Microsoft\Windows\CurrentVersion\Run)";

// Creates the key and any missing parents first. A failed assertion leaves this helper but not the
// test that called it.
void SetValue(const std::wstring& path, const std::wstring& name, DWORD type, const void* data, std::size_t size) {
  const auto key = RegistryKey::Create(HKEY_CURRENT_USER, path.c_str(), KEY_SET_VALUE);
  ASSERT_EQ(RegSetValueExW(key.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
}
void SetText(const std::wstring& path, const std::wstring& name, const std::wstring& text) {
  // Counts the terminator, as REG_SZ data should. The size comes from the string object, so a null
  // inside the text is stored together with what follows it.
  SetValue(path, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}
void SetNumber(const std::wstring& path, const std::wstring& name, DWORD number) {
  SetValue(path, name, REG_DWORD, &number, sizeof(number));
}
// All bytes get the same value, though the tests vary just the first one and the length. Twelve
// bytes is the length the reader accepts.
void Approve(StartupItemKind kind, const std::wstring& name, BYTE first_byte, std::size_t size = 12) {
  const std::vector<BYTE> bytes(size, first_byte);
  SetValue(StartupApprovalsPath(kind), name, REG_BINARY, bytes.data(), size);
}

using Approvals = std::map<std::string, StartupApproval>;

Approvals ApprovalsOf(const StartupReadResult& result) {
  Approvals approvals;
  for (const auto& row : result.rows) approvals[row.name] = row.approvalState;
  return approvals;
}

class PlantedInventoryTest : public testing::Test {
 protected:
  // From here on the process sees the planted key as HKEY_CURRENT_USER, and so do the readers
  // under test.
  void SetUp() override { ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, hive_.Get()), ERROR_SUCCESS); }
  void TearDown() override {
    // The override must go first: path_ is relative to the real hive and would otherwise be looked
    // up inside the planted key.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  static StartupReadResult ReadRun() { return ReadRunKey(StartupItemKind::kUserRunKey, RunKeyView::k64Bit, {}, {}); }

  // The process id keeps test runs that overlap from sharing a hive.
  std::wstring path_ = LR"(Software\ZorvInventoryTest)" + std::to_wstring(GetCurrentProcessId());
  // Opened while the fixture is constructed, before SetUp redirects the hive, so the key is
  // created in the real one. It needs path_, which is declared above it.
  RegistryKey hive_ = RegistryKey::Create(HKEY_CURRENT_USER, path_.c_str(), KEY_ALL_ACCESS);
};

TEST_F(PlantedInventoryTest, RunValuesComeWithTheirApproval) {
  EXPECT_EQ(ReadRun().message, "Run key absent (empty)");
  // The value without a name gives no row, and neither does the number below. The s suffix keeps
  // the embedded null, at which the command is expected to end.
  for (const wchar_t* name : {L"", L"new", L"on", L"off", L"odd", L"long"}) SetText(kRun, name, L"tool.exe\0hidden"s);
  SetNumber(kRun, L"number", 1);
  Approve(StartupItemKind::kUserRunKey, L"on", 2);
  Approve(StartupItemKind::kUserRunKey, L"off", 3);
  Approve(StartupItemKind::kUserRunKey, L"odd", 6);
  // A first byte of 2 would mean enabled, but 13 bytes is not the expected length, so the state is
  // unknown. A value with no approval at all, like new, counts as enabled.
  Approve(StartupItemKind::kUserRunKey, L"long", 2, 13);
  using enum StartupApproval;
  const StartupReadResult result = ReadRun();
  EXPECT_EQ(
      ApprovalsOf(result),
      (Approvals{{"new", kEnabled}, {"on", kEnabled}, {"off", kDisabled}, {"odd", kUnknown}, {"long", kUnknown}}));
  EXPECT_EQ(result.rows.at(0).command, "tool.exe");
}

TEST_F(PlantedInventoryTest, ARunKeyOverItsLimitGivesNoRows) {
  // 512 values are still read in full. One more gives an error and no rows, so a cut-off list
  // cannot be mistaken for a complete one.
  for (int i = 0; i < 512; ++i) SetText(kRun, std::to_wstring(i), L"x");
  EXPECT_EQ(ReadRun().rows.size(), 512U);
  SetText(kRun, L"one more", L"x");
  EXPECT_EQ(ReadRun().nativeError, ERROR_MORE_DATA);
  EXPECT_TRUE(ReadRun().rows.empty());
}

TEST_F(PlantedInventoryTest, APackagedTaskNeedsAState) {
  const std::wstring package =
      LR"(Software\Classes\Local Settings\Software\Microsoft\Windows\CurrentVersion\AppModel\SystemAppData\Notes\)";
  SetNumber(package + L"policy", L"State", 4);
  SetNumber(package + L"off", L"State", 1);
  // A State stored as text is no state, and the task is left out instead of being listed as
  // unknown.
  SetText(package + L"other", L"State", L"2");
  EXPECT_EQ(ApprovalsOf(ReadPackagedStartupTasks({}, {})),
            (Approvals{{"policy", StartupApproval::kEnabled}, {"off", StartupApproval::kDisabled}}));
}

TEST_F(PlantedInventoryTest, UninstallKeysHideComponentsUpdatesAndBlankNames) {
  const std::wstring key = LR"(Software\Microsoft\Windows\CurrentVersion\Uninstall\)";
  for (const wchar_t* name : {L"shown", L"component", L"update"}) SetText(key + name, L"DisplayName", L"Planted \t");
  // The text 1 does not hide the entry; SystemComponent has to be a number, as it is for the
  // component below.
  SetText(key + L"shown", L"SystemComponent", L"1");
  SetNumber(key + L"component", L"SystemComponent", 1);
  SetText(key + L"update", L"ParentKeyName", L"shown");
  SetText(key + L"blank", L"DisplayName", L"  ");
  auto apps = CollectInstalledApps({}, {}, {}).apps;
  // The census also reads the machine's real uninstall keys, since just the user's hive is
  // replaced. Rows from the planted hive are the ones whose identity starts with user.
  std::erase_if(apps, [](const auto& app) { return !app.identityText.starts_with("user"); });
  ASSERT_EQ(apps.size(), 1U);
  EXPECT_EQ(apps[0].identityText, "user64:shown");
  EXPECT_EQ(apps[0].displayName, "Planted");
}

TEST(MachineInventoryTest, TheStartupFolderIsReadOnceAndWithoutItsSubfolders) {
  // Folders are not covered by the planted hive, so this is the real Startup folder of the user
  // who runs the test.
  const std::filesystem::path folder = platform::KnownFolder(FOLDERID_Startup, KF_FLAG_CREATE);
  ASSERT_FALSE(folder.empty());
  const std::filesystem::path file = folder / "ZorvTest.TXT", subfolder = folder / "ZorvTest folder";
  tests::WriteBytes(file, "");
  tests::WriteBytes(subfolder / "ZorvTest inner.txt", "");
  // Both calls share this record of folders already read, which is what makes the second one
  // report a duplicate.
  StartupFolderScan scan;
  auto rows = ReadStartupFolder(StartupItemKind::kUserFolder, {}, {}, scan).rows;
  // The files go before the first assertion on the rows, since a failed ASSERT leaves the test and
  // they would stay in the Startup folder.
  std::filesystem::remove(file);
  std::filesystem::remove(subfolder / "ZorvTest inner.txt");
  std::filesystem::remove(subfolder);

  std::erase_if(rows, [](const auto& row) { return !row.name.starts_with("ZorvTest"); });
  ASSERT_EQ(rows.size(), 1U);
  // The entry id is in lower case, while the command keeps the spelling of the path.
  EXPECT_EQ(rows[0].entryId, "zorvtest.txt");
  EXPECT_EQ(rows[0].command, file.string());
  EXPECT_EQ(ReadStartupFolder(StartupItemKind::kUserFolder, {}, {}, scan).message,
            "Duplicate physical Startup folder skipped");
}

TEST(MachineInventoryTest, ListsTheSpoolerWithItsConfiguration) {
  const auto result = ReadServices({}, {}, {});
  const auto spooler = std::ranges::find(result.rows, "Spooler", &core::ServiceSnapshot::name);
  // Has to be an ASSERT, because the lines below dereference the iterator.
  ASSERT_NE(spooler, result.rows.end()) << result.message;
  EXPECT_TRUE(spooler->registration.ends_with("spoolsv.exe")) << spooler->registration;
  EXPECT_FALSE(spooler->description.empty());
  // If the query fails, the empty configuration turns it into a mismatch of the account and not an
  // exception.
  EXPECT_EQ(ReadServiceConfig(ServiceManager().OpenForQuery("Spooler")).value_or(ServiceConfig{}).account,
            L"LocalSystem");
}

TEST(MachineInventoryTest, ListsDriversWhoseFilesExist) {
  const DriverInventoryResult result = ReadDriverInventory({});
  // One running driver with a file on disk is enough. It shows that image paths come out in a form
  // the file system can open, without depending on the machine's set of drivers.
  EXPECT_TRUE(std::ranges::any_of(result.drivers, [](const DriverInventoryRow& driver) {
    return driver.state == DriverState::kRunning && std::filesystem::exists(driver.imagePath);
  })) << result.message;
}

}  // namespace
}  // namespace zorv::providers
