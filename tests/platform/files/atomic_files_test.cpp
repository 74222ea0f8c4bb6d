/*
 * Puts two file writers through the same parameterised tests: each must create missing folders,
 * replace the whole content, and after a failure leave the old file with nothing extra beside it.
 * A separate test plants files of chosen ages to see which leftover temporaries
 * WriteFileAtomically removes.
 */
#include "platform/atomic_files.h"

#include <gtest/gtest.h>

#include "platform/owned.h"
#include "tests/support/temporary_folder.h"

namespace zorv::platform {
namespace {

using namespace std::chrono_literals;
using tests::ReadBytes;
using tests::WriteBytes;

struct FileWriter : testing::TestWithParam<decltype(&WriteFileAtomically)> {
  bool Write(const std::wstring& path, std::string_view bytes) { return GetParam()(path, bytes); }
  // Counts the entries of the target's folder less the target itself, so 0 means that no temporary
  // remained. The target must exist for this, as a file or as a folder.
  auto FilesBesideTarget() { return std::distance(std::filesystem::directory_iterator(target.parent_path()), {}) - 1; }

  tests::TemporaryFolder folder;
  const std::filesystem::path target = folder / L"new/žluť/settings.json";
};

INSTANTIATE_TEST_SUITE_P(Both, FileWriter, testing::Values(WriteFileAtomically, WriteFileReplacing));

TEST_P(FileWriter, CreatesFoldersAndReplacesTheContent) {
  // The contents shrink from 100,000 bytes to 3 to none, so a writer that failed to cut off the
  // old tail would show. The explicit 3 keeps the null byte inside the string.
  for (const std::string& bytes : {std::string(100'000, '\n'), std::string("a\0b", 3), std::string()}) {
    ASSERT_TRUE(Write(target, bytes));
    EXPECT_EQ(ReadBytes(target), bytes);
    EXPECT_EQ(FilesBesideTarget(), 0);
  }
}

TEST_P(FileWriter, AFailedMoveLeavesOnlyTheOldFile) {
  WriteBytes(target, "old");
  // This handle shares reading only, so the target can be read but neither written nor replaced
  // until the handle closes at the end of the test.
  const OwnedHandle reader(
      CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(Write(target, "new"));
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(FilesBesideTarget(), 0);
}

TEST_P(FileWriter, RefusesWhatIsNoFile) {
  create_directories(target);
  EXPECT_FALSE(Write(target, "x"));
  EXPECT_FALSE(Write(target / "", "x"));
  EXPECT_FALSE(Write(L"", "x"));
  EXPECT_EQ(FilesBesideTarget(), 0);
}

void LeaveFile(const std::filesystem::path& path, std::chrono::minutes age) {
  WriteBytes(path, "left behind");
  const OwnedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  FILETIME time{};
  GetSystemTimeAsFileTime(&time);
  // File times count steps of 100 ns, so 61min becomes 36,600,000,000 steps to subtract from the
  // present.
  time = std::bit_cast<FILETIME>(std::bit_cast<std::int64_t>(time) - age / 100ns);
  ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &time));
}

TEST(WriteFileAtomically, ClearsOnlyItsOwnStaleTemporaries) {
  tests::TemporaryFolder folder;
  // The ages lie on both sides of one hour: 61 minutes is stale and 59 is not. The old temporary
  // of b.json stays because the write is to a.json.
  LeaveFile(folder / "a.json.tmp.1.2.3", 61min);
  LeaveFile(folder / "a.json.tmp.1.2.4", 59min);
  LeaveFile(folder / "b.json.tmp.1.2.3", 61min);
  ASSERT_TRUE(WriteFileAtomically(folder / "a.json", "{}"));
  EXPECT_FALSE(exists(folder / "a.json.tmp.1.2.3"));
  EXPECT_TRUE(exists(folder / "a.json.tmp.1.2.4"));
  EXPECT_TRUE(exists(folder / "b.json.tmp.1.2.3"));
}

}  // namespace
}  // namespace zorv::platform
