// A list kept from one pass for the next to fill. Thousands of rows written into memory fresh from the system cost as
// much again as the rows, and that memory is zeroed and mapped page by page. Any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace zorv::core {

// With room for `count` rows, and the rows it holds kept to be written over. A list from a much busier moment is let
// go but for its first `count` rows, or it would keep its memory for good.
template <typename Row>
std::vector<Row> KeepForReuse(std::vector<Row> list, std::size_t count) {
  if (list.capacity() / 2 > count) {
    list.resize(std::min(list.size(), count));
    list = std::vector<Row>(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
  }
  list.reserve(count);
  return list;
}

// Emptied, with room for `count` rows.
template <typename Row>
std::vector<Row> ReuseList(std::vector<Row> list, std::size_t count) {
  list.clear();
  return KeepForReuse(std::move(list), count);
}

// The emptied list of rows that their last holder has let go, on whatever thread, waiting for a producer to fill it.
// Of two lists given back, the larger is kept.
template <typename Row>
class SpareList {
 public:
  void Give(std::vector<Row> rows) {
    rows.clear();
    const std::scoped_lock lock(mutex_);
    if (rows.capacity() > rows_.capacity()) rows_.swap(rows);
  }

  // Empty; its room is what was given.
  std::vector<Row> Take() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(rows_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<Row> rows_;
};

// Shared read-only; once the last holder lets go, the rows' memory goes to `spare`, which may outlive the producer.
template <typename Row>
std::shared_ptr<const std::vector<Row>> ShareReturning(std::vector<Row> rows,
                                                       const std::shared_ptr<SpareList<Row>>& spare) {
  std::vector<Row>* list = std::make_unique<std::vector<Row>>(std::move(rows)).release();
  return {list, [spare, list](const std::vector<Row>*) {
            const std::unique_ptr<std::vector<Row>> owned(list);
            spare->Give(std::move(*owned));
          }};
}

}  // namespace zorv::core
