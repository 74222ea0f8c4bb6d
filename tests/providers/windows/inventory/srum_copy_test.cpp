// The workspace, the copy, the wait for a shadow copy and the repair, on real files and processes.
#include "providers/windows/inventory/srum_copy.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <vss.h>
#include <vsserror.h>

#include "providers/windows/inventory/srum_repair.h"
#include "providers/windows/inventory/srum_shadow_copy.h"
#include "tests/support/locations.h"
#include "tests/support/temporary_folder.h"

namespace zorv::providers {
namespace {

namespace fs = std::filesystem;
using tests::WriteBytes;

// On Windows this is the token's owner. Wine gives every file to the user instead, so the tests ask a file.
std::wstring OwnerOf(const fs::path& path) {
  PSID owner = nullptr;
  platform::OwnedLocal<PSECURITY_DESCRIPTOR> descriptor;
  platform::OwnedLocal<wchar_t*> text;
  GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        descriptor.Put());
  return owner && ConvertSidToStringSidW(owner, text.Put()) ? text.Get() : L"";
}

class SrumCopyTest : public testing::Test {
 protected:
  SrumCopyTest() { fs::create_directory(scratch_); }
  SrumScratchCopy Copy(const SrumReadBudget& budget = {}) { return PrepareSrumScratchCopy(source_, place_, budget); }

  tests::TemporaryFolder folder_;
  fs::path source_ = folder_ / "the database.dat", scratch_ = folder_ / "temp";
  SrumScratchPlace place_ = {scratch_, OwnerOf(folder_.Path())};
};

TEST_F(SrumCopyTest, TheCopyIsWholeAndGoesWithItsRecord) {
  const std::string content = std::string(2 << 20, 'x') + "end";
  WriteBytes(source_, content);
  {
    const SrumScratchCopy copy = Copy();
    ASSERT_TRUE(copy.ok) << copy.error;
    EXPECT_TRUE(tests::ReadBytes(copy.scratchPath) == content);
  }
  EXPECT_TRUE(fs::is_empty(scratch_));
}

TEST_F(SrumCopyTest, OnlyTheOwnerAndTheSystemMayEnterTheWorkspace) {
  const SrumScratchWorkspace workspace(place_);
  PSID owner = nullptr;
  ACL* access = nullptr;
  platform::OwnedLocal<PSECURITY_DESCRIPTOR> descriptor;
  ASSERT_EQ(GetNamedSecurityInfoW(workspace.Path().c_str(), SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &access,
                                  nullptr, descriptor.Put()),
            0U);
  ASSERT_NE(access, nullptr);
  for (DWORD index = 0; index < access->AceCount; ++index) {
    ACCESS_ALLOWED_ACE* entry = nullptr;
    ASSERT_TRUE(GetAce(access, index, reinterpret_cast<void**>(&entry)));
    EXPECT_TRUE(EqualSid(&entry->SidStart, owner) || IsWellKnownSid(&entry->SidStart, WinLocalSystemSid)) << index;
  }
}

TEST_F(SrumCopyTest, AFailedCopySaysWhyAndLeavesNothing) {
  const SrumScratchCopy missing = Copy();
  EXPECT_TRUE(missing.databaseMissing);
  EXPECT_TRUE(missing.error.starts_with("Could not open SRUM source \"" + source_.string() + "\" (Win32 error 2)"))
      << missing.error;
  EXPECT_TRUE(missing.error.ends_with("administrator elevation alone does not create history.")) << missing.error;
  // Nor is a workspace made for it, which would stay where its owner is not recognised.
  EXPECT_TRUE(PrepareSrumScratchCopy(source_, {scratch_, L"S-1-5-32-544"}, {}).databaseMissing);
  EXPECT_TRUE(fs::is_empty(scratch_));

  WriteBytes(source_, "data");
  const SrumScratchCopy late = Copy({.budgetNs = 0});
  EXPECT_EQ(late.outcome, SrumReadOutcome::kOverBudget);
  EXPECT_EQ(late.error, "SRUM read exceeded its time budget before it finished (while copying SRUDB.dat)");

  EXPECT_EQ(PrepareSrumScratchCopy(source_, {L""}, {}).error,
            "Could not create a scratch workspace under %TEMP% (Win32 error 3)");

  const platform::OwnedHandle held(CreateFileW(source_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  const SrumScratchCopy locked = PrepareSrumScratchCopy(LR"(\\?\)" + source_.native(), place_, {});
  EXPECT_TRUE(locked.error.ends_with(
      "(Win32 error 32); VSS snapshot fallback also failed: Source path is not a drive-letter path"))
      << locked.error;
  EXPECT_TRUE(fs::is_empty(scratch_));
}

TEST_F(SrumCopyTest, AShortWriteIsAFailure) {
  WriteBytes(source_, "data");
  const auto write_half = [](HANDLE file, const void* bytes, DWORD size, DWORD* written, OVERLAPPED*) {
    const BOOL result = WriteFile(file, bytes, size / 2, written, nullptr);
    SetLastError(ERROR_SUCCESS);
    return result;
  };
  std::string error;
  EXPECT_NE(CopyFileWithBackupSemantics(source_, scratch_ / "copy", error, {}, write_half), 0U);
  EXPECT_TRUE(fs::is_empty(scratch_));
}

void Age(const fs::path& path) {
  const platform::OwnedHandle handle(CreateFileW(path.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  constexpr FILETIME kIn2020 = {.dwHighDateTime = 30'800'000};
  ASSERT_TRUE(SetFileTime(handle.Get(), nullptr, nullptr, &kIn2020));
}

TEST_F(SrumCopyTest, ClearsAwayOnlyWhatIsOldAndOurs) {
  const fs::path young = CreateSrumScratchWorkspace(place_), old = CreateSrumScratchWorkspace(place_);
  const fs::path unmarked = scratch_ / "ZorvSrumScratch-1-1", file = scratch_ / "ZorvSrumScratch.dat",
                 other = scratch_ / "other";
  for (const fs::path& path : {old / "copy", unmarked / "keep", file, other}) WriteBytes(path, "x");
  for (const fs::path& path : {old, unmarked, file, other}) Age(path);
  CleanStaleSrumScratch(place_);
  EXPECT_FALSE(RemoveSrumScratchWorkspace(young, L"S-1-5-19"));  // another account
  for (const fs::path& kept : {young, unmarked / "keep", other}) EXPECT_TRUE(fs::exists(kept)) << kept;
  for (const fs::path& gone : {old, file}) EXPECT_FALSE(fs::exists(gone)) << gone;
}

TEST_F(SrumCopyTest, AWorkspaceWhoseCopyIsHeldCanBeRemovedLater) {
  const fs::path workspace = CreateSrumScratchWorkspace(place_);
  platform::OwnedHandle held(
      CreateFileW((workspace / "copy").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  EXPECT_FALSE(RemoveSrumScratchWorkspace(workspace, place_.ownerSid));
  held.Reset();
  EXPECT_TRUE(RemoveSrumScratchWorkspace(workspace, place_.ownerSid));
}

TEST_F(SrumCopyTest, TheRepairReportsHowTheToolEnded) {
  const auto repair = [&](const char* exit_code, const SrumReadBudget& budget) {
    WriteBytes(source_, exit_code);
    std::string error;
    const bool repaired = RepairSrumScratchCopy(tests::TestProgramPath("fake_repair_tool.exe"), source_, error, budget);
    EXPECT_EQ(repaired, error.empty());
    return error;
  };
  const std::string over_budget(SrumReadOutcomeText(SrumReadOutcome::kOverBudget));
  EXPECT_EQ(repair("0", {}), "");
  EXPECT_EQ(repair("5", {}), "esentutl /p repair failed (exit code 5)");
  EXPECT_EQ(repair("0", {.budgetNs = 0}), over_budget + " (before repairing the scratch copy)");
  EXPECT_EQ(repair("", {.budgetNs = 2 * core::kNsPerSecond}), over_budget + " (while repairing the scratch copy)");
}

// Pending twice, and then in its final state.
struct FakeSnapshotSet final : IVssAsync {
  explicit FakeSnapshotSet(HRESULT final_status) : finalStatus(final_status) {}

  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Cancel() override {
    cancelled = true;
    return S_OK;
  }
  HRESULT Wait(DWORD) override { return S_OK; }
  HRESULT QueryStatus(HRESULT* status, INT*) override {
    *status = ++queries <= 2 ? VSS_S_ASYNC_PENDING : finalStatus;
    return S_OK;
  }

  HRESULT finalStatus;
  int queries = 0;
  bool cancelled = false;
};

TEST(ShadowCopyTest, AWaitThatDoesNotEndWellCancelsTheOperation) {
  const std::pair<HRESULT, std::string> cases[] = {
      {VSS_S_ASYNC_FINISHED, ""},
      {E_FAIL, "DoSnapshotSet did not complete successfully (hr=0x80004005)"},
      {VSS_S_ASYNC_PENDING, "DoSnapshotSet was abandoned before it completed"}};
  for (const auto& [status, error] : cases) {
    FakeSnapshotSet operation(status);
    std::uint32_t slices = 5;
    EXPECT_EQ(AwaitSnapshotSet(operation, [&] { return slices--; }), error);
    EXPECT_EQ(operation.cancelled, !error.empty());
  }
}

}  // namespace
}  // namespace zorv::providers
