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
  for (std::size_t start = 0; start < items.size(); ++start) {
    if (order[start] == start) continue;
    Item displaced = std::move(items[start]);
    std::size_t hole = start;
    for (; order[hole] != start; hole = std::exchange(order[hole], hole)) items[hole] = std::move(items[order[hole]]);
    items[hole] = std::move(displaced);
    order[hole] = hole;
  }
}

}  // namespace zorv::core
