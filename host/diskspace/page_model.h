// What the Disk Space page shows, derived from a scan's record. Texts are ready to be drawn: captions are translated,
// and names and paths are as the disk has them.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/diskspace/balls_view.h"
#include "host/diskspace/scan_session.h"
#include "host/diskspace/scan_targets.h"
#include "host/render/translation.h"
#include "host/settings/ui_keys.h"

namespace zorv::host {

struct FileTypeStyle {
  const wchar_t* label;
  COLORREF color;
};

// By FileTypeClass.
inline constexpr FileTypeStyle kFileTypeClassTable[kFileTypeCount] = {
    {N_(L"Media"), RGB(250, 92, 92)},          {N_(L"Documents"), RGB(92, 204, 112)},
    {N_(L"Code"), RGB(107, 173, 255)},         {N_(L"Archives"), RGB(250, 199, 71)},
    {N_(L"Applications"), RGB(184, 122, 250)}, {N_(L"System"), RGB(140, 153, 173)},
    {N_(L"Other"), RGB(102, 112, 133)},
};

// The largest first; no more than there can be balls.
std::vector<DiskSpaceViewItem> BuildDiskSpaceItems(const DiskScanUpdate& record, DiskSpaceGrouping grouping);

struct DiskSpaceBlock {
  std::wstring label;
  std::wstring detail;
  std::uint64_t size = 0;
  COLORREF color = 0;  // before the display mode
  double share = 0;    // of all the blocks
};

// The header's controls, from left to right.
enum class DiskSpaceControl { kTarget, kGrouping, kVisual, kStart, kPause, kStop };

struct DiskSpaceHeaderControl {
  DiskSpaceControl kind;
  std::wstring text;
  bool enabled = true;

  bool IsChip() const { return kind < DiskSpaceControl::kStart; }
};

struct DiskSpaceModel {
  std::vector<DiskSpaceHeaderControl> controls;
  std::wstring targetText, pathText, countText;

  DiskSpaceVisual visual = DiskSpaceVisual::kBalls;
  std::vector<DiskSpaceBlock> blocks;
  bool scanning = false;
  double progress = 0;
  // Of the block grid: as far as the scan has come, or all of it for a scan that cannot tell, which shows what it has
  // measured so far.
  double blocksFilled = 0;
  std::wstring statusWord, summary;

  DiskCapacity capacity;
  FileTypeTotals bytesByType{};
  std::wstring largestHeading;
  std::vector<DiskSpaceViewItem> largest;
};

DiskSpaceModel BuildDiskSpaceModel(const DiskScanStatus& scan, const DiskSpaceTarget& target, DiskCapacity capacity,
                                   DiskSpaceGrouping grouping, DiskSpaceVisual visual);

// The ball or block that the callout tells of.
struct DiskSpaceSelection {
  std::wstring label;
  std::wstring detail;
  std::uint64_t size = 0;
  POINT point{};
};

}  // namespace zorv::host
