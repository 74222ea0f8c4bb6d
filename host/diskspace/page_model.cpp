/*
 * Turns the state of a scan into the texts, items and figures that the Disk Space page shows,
 * without placing or drawing them. BuildDiskSpaceModel fills in the header and status texts and
 * then takes the blocks and the list of the largest from scan records. Blocks, list rows and the
 * items for the balls all come from BuildItems, each with its own limit.
 */
#include "host/diskspace/page_model.h"

#include <algorithm>
#include <span>
#include <tuple>

#include "host/render/value_format.h"

namespace zorv::host {
namespace {

constexpr std::size_t kMaximumBlocks = 64;
constexpr std::size_t kMaximumLargestRows = 12;

// The text of the grouping chip, and that of the count, whose %1 is the number of blocks.
struct GroupingTexts {
  const wchar_t* chip;
  const wchar_t* count;
};

// By DiskSpaceGrouping.
constexpr GroupingTexts kGroupingTexts[] = {{N_(L"Group: File Type"), N_(L"%1 file types")},
                                            {N_(L"Group: Folder Size"), N_(L"Largest %1 folders")},
                                            {N_(L"Group: File Size"), N_(L"Largest %1 files")}};

// Does not sort, so the entries have to come largest first. The span looks into the vector, which
// must outlive it.
template <typename Entry>
std::span<const Entry> FirstOf(const std::vector<Entry>& entries, std::size_t limit) {
  return std::span(entries).first(std::min(entries.size(), limit));
}

COLORREF ColorOf(FileTypeClass type) { return kFileTypeClassTable[FileTypeIndex(type)].color; }
std::wstring FormatFileCount(std::uint64_t files) { return FormatPlaceholders(L"%1 files", {std::to_wstring(files)}); }

// The classes that have any bytes, the largest first.
std::vector<std::size_t> DiskSpaceTypeRows(const FileTypeTotals& bytes) {
  std::vector<std::size_t> types;
  for (std::size_t type = 0; type < kFileTypeCount; ++type) {
    if (bytes[type] > 0) types.push_back(type);
  }
  // With a and b crossed over in the first place, bytes sort downwards and equal ones by index: 5,
  // 9, 5 gives 1, 0, 2.
  std::ranges::sort(types, [&](std::size_t a, std::size_t b) { return std::tie(bytes[b], a) < std::tie(bytes[a], b); });
  return types;
}

// The limit holds for folders and files but not for types, of which there are at most
// kFileTypeCount. An item starts with the untranslated label or the full path, which tells it from
// the others in any language.
std::vector<DiskSpaceViewItem> BuildItems(const DiskScanUpdate& record, DiskSpaceGrouping grouping, std::size_t limit) {
  std::vector<DiskSpaceViewItem> items;
  switch (grouping) {
    case DiskSpaceGrouping::kFileType:
      for (const std::size_t type : DiskSpaceTypeRows(record.bytesByType)) {
        const auto [label, color] = kFileTypeClassTable[type];
        items.push_back({label, TranslateText(label), record.bytesByType[type], color, L"",
                         FormatFileCount(record.filesByType[type])});
      }
      break;
    case DiskSpaceGrouping::kFolderSize:
      for (const DiskScanFolder& folder : FirstOf(record.largestFolders, limit)) {
        items.push_back({folder.path, folder.name, folder.size, ColorOf(ClassifyFileType(ExtensionOfName(folder.name))),
                         folder.path, FormatFileCount(folder.fileCount)});
      }
      break;
    case DiskSpaceGrouping::kFileSize:
      for (const DiskScanFile& file : FirstOf(record.largestFiles, limit)) {
        items.push_back({file.path, file.name, file.size, ColorOf(file.fileType), file.path});
      }
      break;
  }
  return items;
}

std::vector<DiskSpaceBlock> BuildDiskSpaceBlocks(const DiskScanUpdate& record, DiskSpaceGrouping grouping) {
  std::vector<DiskSpaceBlock> blocks;
  double total = 0;
  for (DiskSpaceViewItem& item : BuildItems(record, grouping, kMaximumBlocks)) {
    // The block of a file carries its folder, so C:\a\b.txt becomes C:\a. This has to precede the
    // move of the path below.
    if (grouping == DiskSpaceGrouping::kFileSize) item.path = item.path.substr(0, item.path.rfind(L'\\'));
    blocks.push_back({std::move(item.label), std::move(item.path), item.size, item.color});
    total += static_cast<double>(item.size);
  }
  // Shares are of the blocks' own total, not of the disk, so they need a second pass: sizes 300
  // and 100 give 0.75 and 0.25. A total of 0 gives shares of 0 and avoids the division.
  for (DiskSpaceBlock& block : blocks) block.share = total > 0 ? static_cast<double>(block.size) / total : 0;
  return blocks;
}

std::vector<DiskSpaceHeaderControl> BuildControls(const DiskScanStatus& scan, const DiskSpaceTarget& target,
                                                  const wchar_t* grouping, DiskSpaceVisual visual) {
  using enum DiskSpaceControl;
  // Chips stay ahead of the buttons, because the page layout takes buttons from the end until it
  // meets a chip.
  std::vector<DiskSpaceHeaderControl> controls = {
      {kTarget, target.label, !scan.scanning},
      {kGrouping, TranslateText(grouping)},
      {kVisual, visual == DiskSpaceVisual::kBlock ? TranslateText(L"View: Block") : TranslateText(L"View: Balls")}};
  if (scan.scanning) {
    controls.push_back({kPause, scan.paused ? TranslateText(L"Resume") : TranslateText(L"Pause")});
    controls.push_back({kStop, TranslateText(L"Stop")});
  } else {
    controls.push_back({kStart, TranslateText(L"Start")});
  }
  return controls;
}

std::wstring PathText(const std::vector<std::wstring>& roots) {
  if (roots.size() > 1) return FormatPlaceholders(L"%1 local drives", {std::to_wstring(roots.size())});
  return roots.empty() ? std::wstring() : roots.front();
}

std::wstring StatusWord(const DiskScanStatus& scan) {
  // The order of the tests matters: a paused scan still counts as scanning, so paused is asked
  // first.
  if (scan.HasResult()) return TranslateText(L"Finished");
  if (scan.paused) return TranslateText(L"Paused");
  if (!scan.scanning) return TranslateText(L"Idle");
  if (scan.withoutEstimate) return TranslateText(L"Scanning");
  // Cut off and not rounded, so 0.999 shows as 99%.
  return std::to_wstring(static_cast<int>(scan.Progress() * 100)) + L"%";
}

// Rounds down and drops the seconds from a minute on: 45 gives 45s, 3599 gives 59m and 7500 gives
// 2h 5m.
std::wstring FormatTimeLeft(double seconds) {
  const auto whole = static_cast<std::uint64_t>(seconds);
  if (whole < 60) return std::to_wstring(whole) + L"s";
  const std::wstring minutes = std::to_wstring(whole / 60 % 60) + L"m";
  return whole < 3600 ? minutes : std::to_wstring(whole / 3600) + L"h " + minutes;
}

std::wstring Summary(const DiskScanStatus& scan) {
  // A record alone is not enough: with a scan that neither runs nor has a result it counts as not
  // scanned.
  if (!scan.record || !(scan.scanning || scan.HasResult())) return TranslateText(L"Not scanned");
  const std::wstring bytes = FormatBytes(static_cast<double>(scan.record->totalBytes));
  if (scan.HasResult()) {
    return FormatPlaceholders(L"Done · %1 · %2 files", {bytes, std::to_wstring(scan.record->totalFiles)});
  }
  std::vector facts = {bytes, FormatFileCount(scan.record->totalFiles)};
  // An empty estimate compares as less than 1, so this test also guards the access below.
  if (scan.remainingSeconds > 1) {
    facts.push_back(FormatPlaceholders(L"about %1 left", {FormatTimeLeft(*scan.remainingSeconds)}));
  }
  return JoinTexts(facts, L" · ");
}

}  // namespace

std::vector<DiskSpaceViewItem> BuildDiskSpaceItems(const DiskScanUpdate& record, DiskSpaceGrouping grouping) {
  return BuildItems(record, grouping, DiskSpaceBallsView::kMaximumBalls);
}

DiskSpaceModel BuildDiskSpaceModel(const DiskScanStatus& scan, const DiskSpaceTarget& target, DiskCapacity capacity,
                                   DiskSpaceGrouping grouping, DiskSpaceVisual visual) {
  // The grouping's value is the index, so the table must follow the order of the enum.
  const GroupingTexts& texts = kGroupingTexts[static_cast<int>(grouping)];
  const bool by_type = grouping == DiskSpaceGrouping::kFileType;
  DiskSpaceModel model{.controls = BuildControls(scan, target, texts.chip, visual),
                       .targetText = target.label,
                       .pathText = PathText(target.roots),
                       .visual = visual,
                       .scanning = scan.scanning,
                       .progress = scan.Progress(),
                       .blocksFilled = scan.withoutEstimate ? 1 : scan.Progress(),
                       .statusWord = StatusWord(scan),
                       .summary = Summary(scan),
                       .capacity = capacity,
                       .largestHeading = by_type ? TranslateText(L"Largest Types") : TranslateText(L"Largest Folders")};
  // Until a new scan has a record, the previous one still supplies the blocks.
  const std::optional<DiskScanUpdate>& pictured = scan.record ? scan.record : scan.previous;
  if (pictured) model.blocks = BuildDiskSpaceBlocks(*pictured, grouping);
  // The previous record lends its blocks alone. The count, the type totals and the list of the
  // largest stay empty without a current one.
  if (!scan.record) return model;

  if (!model.blocks.empty()) model.countText = FormatPlaceholders(texts.count, {std::to_wstring(model.blocks.size())});
  model.bytesByType = scan.record->bytesByType;
  // Grouping by file size lists folders here too, in keeping with the heading set above.
  model.largest = BuildItems(*scan.record, by_type ? grouping : DiskSpaceGrouping::kFolderSize, kMaximumLargestRows);
  return model;
}

}  // namespace zorv::host
