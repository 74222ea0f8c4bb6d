/*
 * Lays masks left to right on shelves stacked down a square picture, and finds them again by
 * stamp. A new mask is copied in and widens the changed area. Room comes back only through Clear,
 * after which places given out earlier no longer hold.
 */
#include "host/render/sprite_atlas.h"

#include <algorithm>

#include "host/render/rect.h"

namespace zorv::host {

std::optional<POINT> SpriteAtlas::Place(const AlphaMask& mask) {
  if (const auto known = places_.find(mask.Stamp()); known != places_.end()) return known->second;
  Shelf* shelf = ShelfFor(mask.Width(), mask.Height());
  if (!shelf) return std::nullopt;

  const POINT place{shelf->used, shelf->top};
  shelf->used += mask.Width();
  if (picture_.Width() == 0) picture_ = {kSide, kSide};
  for (int y = 0; y < mask.Height(); ++y) std::ranges::copy(mask.Row(y), picture_.Row(place.y + y).begin() + place.x);
  changed_ = Union(changed_, RectAt(place.x, place.y, mask.Width(), mask.Height()));
  return places_[mask.Stamp()] = place;
}

void SpriteAtlas::Clear() {
  shelves_.clear();
  places_.clear();
}

SpriteAtlas::Shelf* SpriteAtlas::ShelfFor(int width, int height) {
  constexpr int kHeightStep = 8;
  // Rounded up so that near heights share a shelf: 13 becomes 16.
  height = (height + kHeightStep - 1) / kHeightStep * kHeightStep;
  for (Shelf& shelf : shelves_) {
    if (shelf.height == height && shelf.used + width <= kSide) return &shelf;
  }
  const int top = shelves_.empty() ? 0 : shelves_.back().top + shelves_.back().height;
  // Checked before a shelf is added, so a refusal leaves the shelves unchanged.
  if (width > kSide || top + height > kSide) return nullptr;
  return &shelves_.emplace_back(Shelf{top, height, 0});
}

}  // namespace zorv::host
