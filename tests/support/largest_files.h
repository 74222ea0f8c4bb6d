// What a scan of many files sends to the balls: the largest of those found so far, whose sizes spread over several
// orders of magnitude, as files do. The same seed gives the same files.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/diskspace/balls_view.h"

namespace zorv::tests {

inline std::vector<host::DiskSpaceViewItem> LargestFilesFound(int files, std::uint32_t seed) {
  std::uint32_t state = seed;
  std::vector<std::uint64_t> sizes;
  for (int i = 0; i < files; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    sizes.push_back(static_cast<std::uint64_t>(std::exp(10 + 31 * (state / 4294967295.0))));
  }
  std::ranges::sort(sizes, std::greater<>());
  sizes.resize(std::min<std::size_t>(sizes.size(), host::DiskSpaceBallsView::kMaximumBalls));
  std::vector<host::DiskSpaceViewItem> items;
  for (const std::uint64_t size : sizes) items.push_back({.key = std::to_wstring(size), .size = size});
  return items;
}

}  // namespace zorv::tests
