#include "host/render/focus_navigation.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zorv::host {
namespace {

// A rectangle seen along the arrow: `ahead` grows in its direction, `across` runs at right angles to it.
struct Extent {
  long aheadFrom = 0, aheadTo = 0, acrossFrom = 0, acrossTo = 0;

  long AheadCentre() const { return aheadFrom + aheadTo; }  // doubled, so that it stays whole
  long AcrossCentre() const { return acrossFrom + acrossTo; }
};

Extent AlongArrow(const RECT& rect, ArrowKey arrow) {
  switch (arrow) {
    case ArrowKey::kRight:
      return {rect.left, rect.right, rect.top, rect.bottom};
    case ArrowKey::kLeft:
      return {-rect.right, -rect.left, rect.top, rect.bottom};
    case ArrowKey::kDown:
      return {rect.top, rect.bottom, rect.left, rect.right};
    case ArrowKey::kUp:
      return {-rect.bottom, -rect.top, rect.left, rect.right};
  }
  return {};
}

}  // namespace

std::optional<ArrowKey> ArrowKeyOf(WPARAM virtual_key) {
  switch (virtual_key) {
    case VK_LEFT:
      return ArrowKey::kLeft;
    case VK_RIGHT:
      return ArrowKey::kRight;
    case VK_UP:
      return ArrowKey::kUp;
    case VK_DOWN:
      return ArrowKey::kDown;
    default:
      return std::nullopt;
  }
}

std::optional<std::size_t> NeighbourTowards(std::span<const RECT> targets, std::size_t from, ArrowKey arrow) {
  if (from >= targets.size()) return std::nullopt;
  const Extent origin = AlongArrow(targets[from], arrow);

  // Ordered by: whether it lies beside the origin rather than in line; the gap ahead; how far off the line it is.
  struct Score {
    bool offLine = true;
    long gap = 0, offset = 0;
    auto operator<=>(const Score&) const = default;
  };
  std::optional<std::size_t> best;
  Score best_score{};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Extent candidate = AlongArrow(targets[i], arrow);
    const bool is_ahead = candidate.AheadCentre() > origin.AheadCentre() && candidate.aheadTo > origin.aheadTo;
    if (i == from || !is_ahead) continue;
    const bool overlaps = candidate.acrossFrom < origin.acrossTo && origin.acrossFrom < candidate.acrossTo;
    const Score score{.offLine = !overlaps,
                      .gap = std::max(0L, candidate.aheadFrom - origin.aheadTo),
                      .offset = std::labs(candidate.AcrossCentre() - origin.AcrossCentre())};
    if (!best || score < best_score) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

}  // namespace zorv::host
