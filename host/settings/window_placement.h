// Where windows were when the program last ran, and the texts that store it. Plain values.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::host {

// In screen pixels.
struct SavedRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool operator==(const SavedRect&) const = default;
};

inline constexpr int kMinPlacementWidth = 320;
inline constexpr int kMinPlacementHeight = 240;

// The window's lengths are DIPs from the corner of its monitor's work area, so they survive a change of scale.
struct SavedWindowPlacement {
  SavedRect monitor;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;

  bool operator==(const SavedWindowPlacement&) const = default;
};

std::string FormatMainWindowPlacement(const SavedWindowPlacement& placement);
std::optional<SavedWindowPlacement> ParseMainWindowPlacement(std::string_view text);

using PopoutBoundsBySkin = std::map<std::string, SavedRect, std::less<>>;

bool IsPopoutBoundsValid(const SavedRect& bounds);
// Leaves out the entries that the parser would refuse.
std::string FormatPopoutBoundsBySkin(const PopoutBoundsBySkin& bounds);
// One bad entry spoils the whole text.
std::optional<PopoutBoundsBySkin> ParsePopoutBoundsBySkin(std::string_view text);

}  // namespace zorv::host
