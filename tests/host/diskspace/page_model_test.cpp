/*
 * Checks the parts of the disk space page that need no window: the model built from a scan's
 * status, the grid of block cells, the layout and the list of targets. Most tests pass one sample
 * record through the model builder and compare the texts or geometry that come out. The capacity
 * test is the exception and asks the machine's real `C:` volume.
 */
#include "host/diskspace/page_model.h"

#include <gtest/gtest.h>

#include "host/diskspace/block_grid.h"
#include "host/diskspace/page_layout.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

DiskSpaceModel ModelOf(const DiskScanStatus& scan, DiskSpaceGrouping grouping = DiskSpaceGrouping::kFileSize) {
  // The target has two roots and a label of 80 wide letters, so the layout test also meets a name
  // too long for its place.
  const DiskSpaceTarget target{L"x", std::wstring(80, L'W'), {L"C:\\", L"D:\\"}};
  return BuildDiskSpaceModel(scan, target, {100, 40}, grouping, DiskSpaceVisual::kBalls);
}

DiskScanUpdate Record() {
  DiskScanUpdate record{.totalBytes = 2048, .totalFiles = 7, .bytesByType = {5, 0, 15}, .filesByType = {3, 0, 4}};
  // More folders than the page takes are supplied, and the second differs from the rest only in
  // the case of its suffix.
  record.largestFolders.assign(250, {L"Foo.app", L"C:\\Foo.app", 9, 2});
  record.largestFolders[1].name = L"Foo.APP";
  record.largestFiles = {{L"a.c", L"C:\\src\\a.c", 5, FileTypeClass::kCode}};
  record.progress = 0.379;
  return record;
}

TEST(DiskSpaceModel, GroupsByTypeFolderOrFile) {
  const auto types = BuildDiskSpaceItems(Record(), DiskSpaceGrouping::kFileType);
  // The type with 0 bytes is left out, and the one with 15 comes before the one with 5.
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].label + L" " + types[0].detail, L"Code 4 files");

  const auto folders = BuildDiskSpaceItems(Record(), DiskSpaceGrouping::kFolderSize);
  // 250 folders are cut to 200 items, and the model then shows 64 of them.
  ASSERT_EQ(folders.size(), 200u);
  EXPECT_EQ(folders[0].color, RGB(184, 122, 250));
  // The colour depends on the suffix's case: `.app` gets one of its own, `.APP` does not.
  EXPECT_EQ(folders[1].color, RGB(102, 112, 133));
  EXPECT_EQ(ModelOf({Record()}, DiskSpaceGrouping::kFolderSize).countText, L"Largest 64 folders");

  const DiskSpaceModel files = ModelOf({Record()});
  EXPECT_EQ(files.blocks.at(0).detail, L"C:\\src");
  // The list is filled to 12 rows although the record has a single file, so it does not draw on
  // the files alone.
  EXPECT_EQ(files.largest.size(), 12u);
  EXPECT_EQ(files.pathText, L"2 local drives");
}

TEST(DiskSpaceModel, TheFooterTellsTheStateOfTheScan) {
  DiskScanUpdate done = Record();
  done.finished = true;
  // At 1% it is too early for an estimate. At 25% after 30 seconds, 30 × 0.75 / 0.25 = 90 seconds
  // remain, shown as 1m. Values are cut, not rounded: 37.9% gives 37%, 59.9 gives 59s, and 3725
  // gives 1h 2m.
  const std::pair<DiskScanStatus, const wchar_t*> cases[] = {
      {{.scanning = true}, L"0%|Not scanned"},
      {{Record(), true, false, EstimateRemainingSeconds(30, 0.01)}, L"37%|2.0 KB · 7 files"},
      {{Record(), true, false, EstimateRemainingSeconds(30, 0.25)}, L"37%|2.0 KB · 7 files · about 1m left"},
      {{Record(), true, true, 59.9}, L"Paused|2.0 KB · 7 files · about 59s left"},
      {{Record(), true, false, 3725}, L"37%|2.0 KB · 7 files · about 1h 2m left"},
      {{.record = Record(), .scanning = true, .withoutEstimate = true}, L"Scanning|2.0 KB · 7 files"},
      {{Record()}, L"Idle|Not scanned"},
      {{done}, L"Finished|Done · 2.0 KB · 7 files"}};
  for (const auto& [scan, expected] : cases)
    EXPECT_EQ(ModelOf(scan).statusWord + L"|" + ModelOf(scan).summary, expected);
}

TEST(DiskSpaceBlocks, FillTheGridWithWhatIsMeasuredWhenTheScanCannotTellHowFarItHasCome) {
  const DiskScanStatus with{.record = Record(), .scanning = true};
  const DiskScanStatus without{.record = Record(), .scanning = true, .withoutEstimate = true};
  EXPECT_DOUBLE_EQ(ModelOf(with).blocksFilled, 0.379);
  // Without an estimate the progress means nothing, so the measured blocks take the whole grid.
  EXPECT_DOUBLE_EQ(ModelOf(without).blocksFilled, 1);
}

TEST(DiskSpaceBlocks, FillAsFarAsTheScanHasCome) {
  const DiskSpaceBlock blocks[] = {{.color = RGB(200, 0, 0), .share = 0.5}, {.color = RGB(0, 200, 0), .share = 0.5}};
  const RECT view = RectAt(10, 20, 960, 520);
  const std::vector<DiskBlockCell> cells = BuildBlockCells(blocks, 0.5, view, 0);
  ASSERT_EQ(cells.size(), 1248u);
  // Half of 1248 cells is 624, which the two blocks share as 0 to 311 and 312 to 623. Cell 624 is
  // the front, which still belongs to the last block, and from 625 on the grid is empty.
  for (const auto& [cell, block] :
       {std::pair<int, const DiskSpaceBlock*>(311, &blocks[0]), {312, &blocks[1]}, {624, &blocks[1]}, {625, nullptr}}) {
    EXPECT_EQ(BlockAtPoint(blocks, 0.5, view, Center(cells[cell].rect)), block) << cell;
  }
  // The front cell is drawn more than half again as bright in green as a cell further back in the
  // same block.
  EXPECT_GT(GetGValue(cells[624].color), GetGValue(cells[400].color) * 3 / 2);
  EXPECT_EQ(cells[625].color, RGB(22, 24, 34));

  for (std::size_t block = 0; block < 2; ++block) {
    const std::vector<RECT> spans = BlockSpans(blocks, 0.5, view, block);
    EXPECT_EQ(spans.size(), 3u);
    // Spans and hit testing must agree, or the outline of a block would not match what a click
    // there selects.
    for (const RECT& span : spans) EXPECT_EQ(BlockAtPoint(blocks, 0.5, view, Center(span)), &blocks[block]);
  }
  EXPECT_TRUE(BlockSpans(blocks, 0.5, view, 1).back() == cells[624].rect) << "the front's one cell";
}

TEST(DiskSpaceLayout, KeepsEveryControlAndRowInsideASmallPageAtAnyScale) {
  const DiskSpaceModel model = ModelOf({Record(), true});
  for (const int dpi : {96, 144, 192}) {
    const RECT bounds = {0, 0, ScaleForDpi(500, dpi), ScaleForDpi(430, dpi)};
    const DiskSpaceLayout layout = LayOutDiskSpacePage(model, bounds, dpi);
    LONG edge = 0;
    for (const RECT& control : layout.controls) {
      // `edge` keeps the right side of the control before, so each control must start at or after
      // it and none overlap.
      EXPECT_GE(control.left, std::exchange(edge, control.right));
      EXPECT_GE(Width(control), ScaleForDpi(56, dpi));
    }
    ASSERT_FALSE(layout.largest.empty());
    EXPECT_LT(layout.largest.back().bottom, layout.footer.top);
    // The callout is asked for at the view's upper right corner, where it would stick out, and is
    // pushed back inside with a margin of 6 scaled pixels.
    const RECT callout = CalloutRect({.point = {layout.view.right, layout.view.top}}, layout.view, dpi);
    EXPECT_EQ(callout.right, layout.view.right - ScaleForDpi(6, dpi));
    EXPECT_EQ(callout.top, layout.view.top + ScaleForDpi(6, dpi));
  }
}

TEST(DiskSpaceTargets, OfferAllDisksOnlyForSeveralAndFallBackToTheFirst) {
  DiskSpaceTargets targets;
  targets.Refresh({{L"C:\\", L"Windows"}, {L"D:\\", L""}}, L"all-disks");
  ASSERT_EQ(targets.Drives().size(), 3u);
  // A drive without a volume label falls back to a general name.
  EXPECT_EQ(targets.Drives()[1].label, L"Local Disk (D:)");
  EXPECT_EQ(targets.Selected().roots, (std::vector<std::wstring>{L"C:\\", L"D:\\"}));
  // A folder that is a drive's root gets that drive's label; other folders take their last part,
  // with a trailing backslash ignored.
  EXPECT_EQ(targets.TargetOfFolder(L"C:\\").label, L"Windows (C:)");
  EXPECT_EQ(targets.TargetOfFolder(L"C:\\Users\\Me\\Videos\\").label, L"Videos");

  targets.Refresh({{L"C:\\", L"Windows"}}, L"all-disks");
  EXPECT_EQ(targets.Drives().size(), 1u);
  // With one drive left there is no entry for all disks, so the stored choice gives way to the
  // first drive.
  EXPECT_EQ(targets.Selected().id, L"C:\\");
}

TEST(DiskSpaceTargets, AVolumeCountsOnceAndOneThatCannotBeReadAsNothing) {
  const std::uint64_t total = MeasureDiskSpaceTargetCapacity({L"C:\\"}).totalBytes;
  EXPECT_GT(total, 0u);
  // Both paths lie on one volume, so its bytes must not be added twice.
  EXPECT_EQ(MeasureDiskSpaceTargetCapacity({L"C:\\", L"C:\\windows"}).totalBytes, total);
  EXPECT_EQ(MeasureDiskSpaceTargetCapacity({L"B:\\gone"}).totalBytes, 0u);
}

}  // namespace
}  // namespace zorv::host
