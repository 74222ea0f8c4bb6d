// The menus and questions of the Disk Space page. Each is modal, and returns what the user chose.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/diskspace/scan_targets.h"
#include "host/settings/ui_keys.h"

namespace zorv::host {

// `at` is on the screen.
std::optional<DiskSpaceTarget> AskForDiskSpaceTarget(HWND owner, POINT at, DiskSpaceTargets targets);
std::optional<DiskSpaceGrouping> AskForDiskSpaceGrouping(HWND owner, POINT at, DiskSpaceGrouping current);
std::optional<DiskSpaceVisual> AskForDiskSpaceVisual(HWND owner, POINT at, DiskSpaceVisual current);

// These two take a copy, since the page's own may be replaced while a menu or a message is open.
void ShowDiskSpaceItemMenu(HWND owner, POINT at, std::wstring path);
void RevealDiskSpaceItem(HWND owner, std::wstring path);

struct StopScanAnswer {
  bool stop = false;
  bool neverAskAgain = false;
};
// Without the progress when the scan has no estimate of it; then it tells how much has been measured.
StopScanAnswer AskToStopDiskSpaceScan(HWND owner, const std::wstring& target_label, std::optional<double> progress,
                                      std::uint64_t measured_bytes);

}  // namespace zorv::host
