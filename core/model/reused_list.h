// A list kept from one pass for the next to fill. Thousands of rows written into memory fresh from the system cost as
// much again as the rows, and that memory is zeroed and mapped page by page. Any thread.
#pragma once

#include <cstddef>
#include <vector>

namespace zorv::core {

// Emptied, with room for `count` rows. A list from a much busier moment is let go, or it would keep its memory for
// good.
template <typename Row>
std::vector<Row> ReuseList(std::vector<Row> list, std::size_t count) {
  list.clear();
  if (list.capacity() / 2 > count) list = std::vector<Row>();
  list.reserve(count);
  return list;
}

}  // namespace zorv::core
