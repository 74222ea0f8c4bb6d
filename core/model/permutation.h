// Puts a list into a given order in place, for items too large to sort or to copy into a second list. Any thread.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace zorv::core {

// `order[i]` is the position of the item that goes to position i. Each item is moved about once, by following the
// permutation's cycles.
template <typename Item>
void ArrangeInOrder(std::vector<Item>& items, std::vector<std::size_t> order) {
  // A cycle visits items all over a list that outgrows the processor's cache; asking for the items a few steps ahead
  // lets their loads overlap the moves, which would otherwise wait for each in turn.
  constexpr int kStepsAhead = 4;
  constexpr std::size_t kCacheLineBytes = 64;
  const auto fetch = [&items](std::size_t position) {
    const char* const first = reinterpret_cast<const char*>(&items[position]);
    for (std::size_t offset = 0; offset < sizeof(Item); offset += kCacheLineBytes) {
      __builtin_prefetch(first + offset, 1);
    }
    __builtin_prefetch(first + sizeof(Item) - 1, 1);
  };
  for (std::size_t start = 0; start < items.size(); ++start) {
    if (order[start] == start) continue;
    std::size_t ahead = start;
    for (int step = 0; step < kStepsAhead && order[ahead] != start; ++step) fetch(ahead = order[ahead]);
    Item displaced = std::move(items[start]);
    std::size_t hole = start;
    for (; order[hole] != start; hole = std::exchange(order[hole], hole)) {
      if (order[ahead] != start) fetch(ahead = order[ahead]);
      items[hole] = std::move(items[order[hole]]);
    }
    items[hole] = std::move(displaced);
    order[hole] = hole;
  }
}

}  // namespace zorv::core
