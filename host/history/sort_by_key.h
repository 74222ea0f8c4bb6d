// A stable sort for rows that are large, or whose keys take work: each key is made once and each row moves once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace zorv::host {

// `key_of` sees the rows in their present order.
template <typename Row, typename KeyOf>
void StableSortByKey(std::vector<Row>& rows, KeyOf key_of) {
  std::vector<std::pair<std::invoke_result_t<KeyOf, const Row&>, std::size_t>> keys;
  keys.reserve(rows.size());
  for (const Row& row : rows) keys.emplace_back(key_of(row), keys.size());
  std::ranges::sort(keys);

  std::vector<Row> sorted;
  sorted.reserve(rows.size());
  for (const auto& [key, index] : keys) sorted.push_back(std::move(rows[index]));
  rows = std::move(sorted);
}

}  // namespace zorv::host
