/*
 * Checks the folder scan on files and links that the tests make on disk. ScanFolder runs it over
 * one root and hands back the totals. The last test touches no disk: it checks the verbatim path
 * form that lets the second go past the usual length limit.
 */
#include "host/diskspace/windows_directories.h"

#include <gtest/gtest.h>

#include "host/diskspace/scan_session.h"
#include "platform/owned.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

// Each record replaces the one before, so the last one delivered is returned.
DiskScanUpdate ScanFolder(const std::filesystem::path& folder) {
  DiskScanUpdate result;
  ScanRealFolders({.roots = {folder.generic_wstring()}, .nowMs = GetTickCount64},
                  [&](DiskScanUpdate record) { result = std::move(record); });
  return result;
}

TEST(WindowsDirectories, CountHardLinksOnceByTheirSizeOnDisk) {
  const tests::TemporaryFolder folder;
  tests::WriteBytes(folder / "a/film.mp4", std::string(100'001, 'x'));
  tests::WriteBytes(folder / "other.mp4", std::string(100'001, 'x'));
  for (const char* link : {"second.mp4", "a/third.mp4"}) {
    ASSERT_TRUE(CreateHardLinkW((folder / link).c_str(), (folder / "a/film.mp4").c_str(), nullptr));
  }
  const DiskScanUpdate result = ScanFolder(folder.Path());
  EXPECT_EQ(result.totalFiles, 2u);
  // Two files of 100,001 bytes hold 200,002, and whole clusters take more. Counting the film under
  // all three names would give at least 400,004.
  EXPECT_GT(result.totalBytes, 200'002u);
  EXPECT_LT(result.totalBytes, 300'000u);
}

TEST(WindowsDirectories, ReachFilesBeyondTheUsualLengthOfAPath) {
  const tests::TemporaryFolder folder;
  std::vector<std::wstring> made(1);
  MakeVerbatimPath(folder.Path().wstring(), made[0]);
  // Six levels of 101 characters add 606, well past the usual 260.
  for (int level = 0; level < 6; ++level) {
    made.push_back(made.back() + L"\\" + std::wstring(100, L'd'));
    ASSERT_TRUE(CreateDirectoryW(made.back().c_str(), nullptr));
  }
  {
    // The file goes when its handle closes, so the scan must run inside this block.
    const platform::OwnedHandle file(CreateFileW((made.back() + L"\\deep.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    EXPECT_EQ(ScanFolder(folder.Path()).totalFiles, 1u);
  }
  // Deepest first, as only an empty folder can be removed.
  for (; made.size() > 1; made.pop_back()) RemoveDirectoryW(made.back().c_str());
}

TEST(WindowsDirectories, KnowTheVerbatimFormOfEachKindOfPath) {
  for (const auto& [path, expected] :
       {std::pair(L"C:", LR"(\\?\C:)"), std::pair(LR"(\\nas\share)", LR"(\\?\UNC\nas\share)"),
        std::pair(LR"(\\?\D:\x)", LR"(\\?\D:\x)")}) {
    std::wstring verbatim;
    MakeVerbatimPath(path, verbatim);
    EXPECT_EQ(verbatim, expected);
  }
}

}  // namespace
}  // namespace zorv::host
