// Packs the masks that the graphics device draws into one picture, where each stays from frame to frame.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/render/alpha_mask.h"

namespace zorv::host {

class SpriteAtlas {
 public:
  static constexpr int kSide = 1024;

  // Where the mask's first pixel lies. Nothing when there is no room for it.
  std::optional<POINT> Place(const AlphaMask& mask);
  void Clear();

  const AlphaMask& Picture() const { return picture_; }
  // Around all that was placed since the last call.
  RECT TakeChanged() { return std::exchange(changed_, {}); }

 private:
  // A row of masks of about one height.
  struct Shelf {
    int top, height, used;
  };

  Shelf* ShelfFor(int width, int height);

  AlphaMask picture_;
  std::vector<Shelf> shelves_;
  std::unordered_map<std::uint64_t, POINT> places_;
  RECT changed_{};
};

}  // namespace zorv::host
