/*
 * Checks file functions that classify a path before they act on it, and that tell a missing object
 * from one they refuse. Most tests share a temporary folder with one file and one inner folder,
 * and try reading, listing, renaming and deleting against both. Others check the attribute rules
 * for links and network files, the handles that pin parent folders, and the building of paths
 * below the local application data folder.
 */
#include "platform/guarded_files.h"

#include <gtest/gtest.h>

#include "platform/guarded_handles.h"
#include "tests/support/temporary_folder.h"

namespace zorv::platform {
namespace {

using tests::ReadBytes;
using tests::WriteBytes;

struct GuardedFiles : testing::Test {
  GuardedFiles() {
    WriteBytes(file, "12345");
    WriteBytes(inner / "other", "other");
  }

  // Must stay the first member, because the two paths below are built from it and members are
  // initialised in the order of declaration.
  tests::TemporaryFolder folder;
  const std::filesystem::path file = folder / "file";
  const std::filesystem::path inner = folder / "inner";
};

TEST_F(GuardedFiles, ProbeTellsAbsentFromUnsafe) {
  EXPECT_EQ(ProbePath(file), PathProbe::kSafe);
  EXPECT_EQ(ProbePath(inner), PathProbe::kSafe);
  EXPECT_EQ(ProbePath(folder / "missing"), PathProbe::kAbsent);
  EXPECT_EQ(ProbePath(folder / "missing/file"), PathProbe::kAbsent);
  // A missing step makes a path absent, but a file standing where a folder is needed makes it
  // unsafe. The bare drive root is refused as well.
  EXPECT_EQ(ProbePath(file / "below a file"), PathProbe::kUnsafe);
  EXPECT_EQ(ProbePath(L"C:\\"), PathProbe::kUnsafe);
}

TEST(GuardedObjects, LinksAndNetworkFilesAreRefused) {
  constexpr std::wstring_view kLocal = LR"(\\?\C:\a)";
  EXPECT_TRUE(IsGuardedObject(FILE_ATTRIBUTE_DIRECTORY, kLocal, FileKind::kFolder));
  EXPECT_FALSE(IsGuardedObject(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, kLocal, FileKind::kFolder));
  // Even a caller that accepts files and folders alike gets no reparse point.
  EXPECT_FALSE(IsGuardedObject(FILE_ATTRIBUTE_REPARSE_POINT, kLocal, FileKind::kEither));
  EXPECT_FALSE(IsGuardedObject(FILE_ATTRIBUTE_NORMAL, LR"(\\?\UNC\server\share\a)", FileKind::kFile));
  EXPECT_FALSE(IsGuardedObject(FILE_ATTRIBUTE_NORMAL, L"", FileKind::kFile));
}

TEST_F(GuardedFiles, CheckedFoldersCannotBeSwappedWhileHeld) {
  // Renaming or removing a folder takes a handle with this access.
  const auto can_be_moved = [&] {
    // The open shares everything, so it fails only if another handle withholds sharing for
    // deletion. The temporary closes its handle at the end of the statement and so does not itself
    // hold the folder. Opening a folder at all needs FILE_FLAG_BACKUP_SEMANTICS.
    return static_cast<bool>(
        OwnedHandle(CreateFileW(inner.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
  };
  {
    // The chain keeps its handles open until the inner scope ends, after which the same probe must
    // succeed.
    const GuardedParentChain chain = OpenGuardedParentChain(inner / "other");
    ASSERT_EQ(chain.status, PathProbe::kSafe);
    EXPECT_FALSE(can_be_moved());
  }
  EXPECT_TRUE(can_be_moved());
}

TEST_F(GuardedFiles, ReadsUpToTheLimit) {
  // The limit is inclusive: the five bytes fit a limit of 5 and are too large for 4.
  EXPECT_EQ(ReadWholeFile(file, 5).status, ReadFileStatus::kOk);
  EXPECT_EQ(ReadWholeFile(file, 5).bytes, "12345");
  EXPECT_EQ(ReadWholeFile(file, 4).status, ReadFileStatus::kTooLarge);
  EXPECT_EQ(ReadWholeFile(inner, 5).status, ReadFileStatus::kReadError);
  EXPECT_EQ(ReadWholeFile(folder / "missing", 5).status, ReadFileStatus::kNotFound);
  EXPECT_EQ(ReadWholeFile(folder / "missing/file", 5).status, ReadFileStatus::kNotFound);
  // A relative path is refused as unsafe, not looked up in the current folder.
  EXPECT_EQ(ReadWholeFile(L"file", 5).status, ReadFileStatus::kUnsafe);
}

TEST_F(GuardedFiles, ListsOnlyFilesAndBoundsTheEntries) {
  // The folder holds two entries, the file and the inner folder, so a limit of 2 covers both in
  // whatever order they come.
  EXPECT_EQ(ListFilesInFolder(folder.Path(), 2), std::vector{file.native()});
  WriteBytes(inner / "second", "");
  // With two files and a limit of 1 the list is cut short, not refused. Below, a missing folder
  // gives an empty list, while a path that is a file gives none.
  EXPECT_EQ(ListFilesInFolder(inner, 1).value().size(), 1u);
  EXPECT_TRUE(ListFilesInFolder(folder / "missing", 9).value().empty());
  EXPECT_FALSE(ListFilesInFolder(file, 9));
}

TEST_F(GuardedFiles, RenameNeitherReplacesNorLeavesTheFolder) {
  WriteBytes(folder / "taken", "taken");
  // Each refused rename must leave its source in place, or the successful one further down would
  // find no file.
  EXPECT_FALSE(RenameFileInFolder(file, folder / "taken"));
  EXPECT_FALSE(RenameFileInFolder(file, inner / "new"));
  EXPECT_FALSE(RenameFileInFolder(inner, folder / "new"));
  EXPECT_TRUE(RenameFileInFolder(file, folder / "new"));
  EXPECT_EQ(ReadBytes(folder / "new"), "12345");
  EXPECT_EQ(ReadBytes(folder / "taken"), "taken");
}

TEST_F(GuardedFiles, DeleteSaysWhetherTheFileIsGone) {
  EXPECT_FALSE(DeleteRegularFile(inner));
  // A file that is already absent counts as gone, even when its folder is missing too.
  EXPECT_TRUE(DeleteRegularFile(folder / "missing/file"));
  EXPECT_TRUE(DeleteRegularFile(file));
  EXPECT_FALSE(exists(file));
}

TEST(LocalAppData, PathsStayBelowTheFolder) {
  const std::wstring path = LocalAppDataPath(L"Not there/./settings.json");
  EXPECT_TRUE(path.ends_with(LR"(\Local\Not there\settings.json)")) << path;
  // An empty result means refusal: these are empty, absolute, relative to a drive or root, on a
  // server, climbing with two dots, or naming a stream.
  for (const wchar_t* relative : {L"", LR"(C:\x)", L"C:x", LR"(\x)", LR"(\\server\x)", LR"(a\..\b)", L"a:stream"}) {
    EXPECT_EQ(LocalAppDataPath(relative), L"") << relative;
  }
}

}  // namespace
}  // namespace zorv::platform
