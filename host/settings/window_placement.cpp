#include "host/settings/window_placement.h"

#include <algorithm>

#include "core/model/printf.h"
#include "host/settings/text_scanner.h"

namespace zorv::host {
namespace {

constexpr int kMaxPlacementLength = 10'000;
constexpr int kMaxPopoutCoordinate = 1'000'000;
constexpr int kMaxPopoutLength = 100'000;
constexpr std::size_t kMaxSkinIdBytes = 512;
constexpr std::size_t kMaxSkins = 128;

constexpr bool IsWithin(int value, int low, int high) { return value >= low && value <= high; }
constexpr bool IsSkinIdValid(std::string_view id) { return !id.empty() && id.size() <= kMaxSkinIdBytes; }

std::string FormatRect(const SavedRect& rect) {
  return core::Printf("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
}

SavedRect ScanRect(TextScanner& scanner, char terminator) {
  return {scanner.IntegerBefore(','), scanner.IntegerBefore(','), scanner.IntegerBefore(','),
          scanner.IntegerBefore(terminator)};
}

}  // namespace

std::string FormatMainWindowPlacement(const SavedWindowPlacement& placement) {
  return FormatRect(placement.monitor) + core::Printf(",%d,%d,%d,%d,%d", placement.left, placement.top, placement.width,
                                                      placement.height, placement.maximized ? 1 : 0);
}

std::optional<SavedWindowPlacement> ParseMainWindowPlacement(std::string_view text) {
  TextScanner scanner(text);
  const SavedWindowPlacement placement{.monitor = ScanRect(scanner, ','),
                                       .left = scanner.IntegerBefore(','),
                                       .top = scanner.IntegerBefore(','),
                                       .width = scanner.IntegerBefore(','),
                                       .height = scanner.IntegerBefore(','),
                                       .maximized = scanner.Integer() != 0};
  if (!scanner.ReadAll() || !IsWithin(placement.width, kMinPlacementWidth, kMaxPlacementLength) ||
      !IsWithin(placement.height, kMinPlacementHeight, kMaxPlacementLength)) {
    return std::nullopt;
  }
  return placement;
}

bool IsPopoutBoundsValid(const SavedRect& bounds) {
  const auto [lowest, highest] = std::minmax({bounds.left, bounds.top, bounds.right, bounds.bottom});
  return lowest >= -kMaxPopoutCoordinate && highest <= kMaxPopoutCoordinate &&
         IsWithin(bounds.right - bounds.left, 1, kMaxPopoutLength) &&
         IsWithin(bounds.bottom - bounds.top, 1, kMaxPopoutLength);
}

std::string FormatPopoutBoundsBySkin(const PopoutBoundsBySkin& bounds) {
  std::string text;
  std::size_t written = 0;
  for (const auto& [id, rect] : bounds) {
    if (!IsSkinIdValid(id) || !IsPopoutBoundsValid(rect)) continue;
    // The length comes first because an id may hold any character.
    text += std::to_string(id.size()) + ':' + id + ',' + FormatRect(rect) + '\n';
    if (++written == kMaxSkins) break;
  }
  return text;
}

std::optional<PopoutBoundsBySkin> ParsePopoutBoundsBySkin(std::string_view text) {
  PopoutBoundsBySkin bounds;
  for (TextScanner scanner(text); !scanner.ReadAll();) {
    const std::string_view id = scanner.Take(static_cast<std::size_t>(scanner.IntegerBefore(':')));
    scanner.Expect(',');
    const SavedRect rect = ScanRect(scanner, '\n');
    if (scanner.Failed() || !IsSkinIdValid(id) || !IsPopoutBoundsValid(rect)) return std::nullopt;
    if (bounds.size() == kMaxSkins || !bounds.emplace(id, rect).second) return std::nullopt;
  }
  return bounds;
}

}  // namespace zorv::host
