/*
 * Scans a generated folder tree and checks the records that the scan passes to its callback. A
 * test shapes tree_ first and then calls Scan, which collects the records and returns the last one
 * when the scan is over. The scan's clock reads now_, so time passes only where a test adds to it.
 * Pausing and stopping go through paused_ and stop_, which a test can set while the scan is
 * running.
 */
#include "host/diskspace/disk_scan.h"

#include <gtest/gtest.h>

#include <span>
#include <thread>

#include "tests/support/generated_tree.h"

namespace zorv::host {
namespace {

class DiskScanTest : public testing::Test {
 protected:
  const DiskScanUpdate& Scan(std::vector<std::wstring> roots = {L"D:\\\\"}, std::uint64_t expected = 0) {
    // The returned reference points into this list, so it holds until the next call.
    records_.clear();
    ScanDiskSpace(tree_, {std::move(roots), expected, &paused_, stop_.get_token(), [this] { return now_; }},
                  [this](DiskScanUpdate record) { records_.push_back(std::move(record)); });
    return records_.back();
  }

  tests::GeneratedTree tree_;
  std::atomic<bool> paused_ = false;
  std::stop_source stop_;
  std::uint64_t now_ = 0;
  std::vector<DiskScanUpdate> records_;
};

TEST(FileTypes, GoByTheLastExtensionInAnyCase) {
  using enum FileTypeClass;
  // A name that ends in a dot has no extension, while one that starts with its only dot has one:
  // ".json" counts as code.
  const std::pair<const wchar_t*, FileTypeClass> cases[] = {
      {L"archive.TAR.GZ", kArchives},  {L"README", kOther},        {L"a.pn\u00E9", kOther},
      {L"setup.exe", kApplications},   {L"trace.etl", kSystem},    {L"lib.a", kSystem},
      {L"x.xcappdata", kApplications}, {L"png.", kOther},          {L".json", kCode},
      {L"film.flv", kMedia},           {L"book.mobi", kDocuments}, {L"x.xcappdata2", kOther}};
  for (const auto& [name, type] : cases) EXPECT_EQ(ClassifyFileName(name), type) << std::wstring(name);
}

TEST_F(DiskScanTest, SumsFoldersUpwardsAndPassesOverWhatCannotBeListed) {
  // Below D: are d0 and d1, and d1 cannot be listed. That leaves D:, d0 and the two folders in d0,
  // each with two files of 10 bytes: 8 files and 80 bytes, of which d0 holds 6 and 60.
  tree_.files = tree_.folders = tree_.depth = 2;
  tree_.canList = [](std::wstring_view path) { return path != L"D:\\d1" && path != L"E:"; };
  const DiskScanUpdate& result = Scan({L"E:\\", L"D:\\\\"});

  EXPECT_TRUE(result.finished);
  EXPECT_EQ(result.progress, 1);
  EXPECT_EQ(result.totalFiles, 8u);
  EXPECT_EQ(result.bytesByType[FileTypeIndex(FileTypeClass::kDocuments)], 80u);
  ASSERT_EQ(result.largestFolders.size(), 4u);
  EXPECT_EQ(result.largestFolders[0].name, L"D:");
  const DiskScanFolder& second = result.largestFolders[1];
  EXPECT_EQ(std::tie(second.name, second.path, second.size, second.fileCount, second.depth),
            std::make_tuple(L"d0", L"D:\\d0", 60u, 6u, 1u));
}

TEST_F(DiskScanTest, CountsAHardLinkedFileOnceAndListsNoEmptyFolder) {
  tree_.folders = 3;
  tree_.depth = 1;
  // All four files have the same identity, so the first one found counts and the other folders
  // stay empty.
  tree_.measure = [](std::wstring_view) { return FileMeasure{10, FileIdentity{1, 2, 3}}; };
  const DiskScanUpdate& result = Scan();
  EXPECT_EQ(result.totalBytes, 10u);
  EXPECT_EQ(result.totalFiles, 1u);
  EXPECT_EQ(result.largestFolders.size(), 1u);
}

TEST_F(DiskScanTest, KeepsTheLargestThousandFilesAndOfEqualOnesTheEarlier) {
  tree_.files = 1500;
  tree_.measure = [](std::wstring_view path) { return FileMeasure{path == L"D:\\f1400.txt" ? 99u : 10u}; };
  const std::vector<DiskScanFile>& files = Scan().largestFiles;
  // Beside f1400 there is room for 999 files of 10 bytes, which must come from the first thousand.
  ASSERT_EQ(files.size(), 1000u);
  EXPECT_EQ(files[0].path, L"D:\\f1400.txt");
  for (const DiskScanFile& file : std::span(files).subspan(1)) EXPECT_LT(std::stoi(file.name.substr(1)), 1000);
}

TEST_F(DiskScanTest, WalksAVeryDeepTree) {
  tree_.folders = 1;
  // The root and 5000 folders nested in one another hold one file each; the list of folders stops
  // at 200.
  tree_.depth = 5000;
  const DiskScanUpdate& result = Scan();
  EXPECT_EQ(result.totalFiles, 5001u);
  EXPECT_EQ(result.largestFolders.size(), 200u);
}

TEST_F(DiskScanTest, ReportsTwiceASecondAndNeverClaimsTheEndEarly) {
  tree_.files = 15;
  tree_.measure = [this](std::wstring_view) {
    // A tenth of a second per file, so a record is due after every fifth. The first has 50 of the
    // 100 expected bytes; the next two have reached or passed them and are held at 0.99 until the
    // scan ends.
    now_ += 100;
    return FileMeasure{10};
  };
  Scan({L"D:"}, 100);
  std::vector<double> progress;
  for (const DiskScanUpdate& record : records_) progress.push_back(record.progress);
  EXPECT_EQ(progress, (std::vector{0.5, 0.99, 0.99, 1.0}));
}

TEST_F(DiskScanTest, HoldsWhilePausedAndAStopKeepsTheOpenFolders) {
  tree_.folders = 1;
  tree_.depth = 9;
  std::jthread stopper;
  tree_.measure = [&](std::wstring_view path) {
    if (path == L"D:\\d0\\f0.txt") {
      // Nothing clears the pause, so the scan can end only through the stop, which comes from
      // another thread 50 ms later.
      paused_ = true;
      stopper = std::jthread([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop_.request_stop();
      });
    }
    return FileMeasure{10};
  };
  const DiskScanUpdate& result = Scan({L"D:", L"E:"}, 80);
  EXPECT_FALSE(result.finished);
  // Two files of 10 bytes out of 80 expected. Both belong to D:, the second by way of the still
  // open d0.
  EXPECT_EQ(result.progress, 0.25);
  ASSERT_EQ(result.largestFolders.size(), 2u);
  EXPECT_EQ(result.largestFolders[0].size, 20u);
}

}  // namespace
}  // namespace zorv::host
