// Asks for the names of another process's handles, each on a thread of its own and each for a short while only.
// Windows answers a name query on a file opened for synchronous I/O only once the call pending on it returns, which
// for a watched folder or a share that does not answer may be never. One object serves one reader's thread; the
// queries given up on are shared by the whole program. Includes no Windows header.
#pragma once

#include <chrono>
#include <compare>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "core/model/process_key.h"

namespace zorv::providers {

// One handle of one process instance.
struct HandleId {
  core::ProcessKey process;
  std::uint64_t value = 0;

  auto operator<=>(const HandleId&) const = default;
};

// The queries that are out: those being asked, and those given up on that have not returned since. Each keeps a
// thread, so they are bounded however many readers ask at once. A handle given up on is not asked again while any
// of its queries is stuck: another thread would only wait behind them.
class UnansweredQueries {
 public:
  explicit UnansweredQueries(std::size_t limit) : limit_(limit) {}

  // The one that every reader shares.
  static std::shared_ptr<UnansweredQueries> Everyone();

  // Takes a place for a query of the handle. False when every place is taken, or when a query of the handle was
  // given up on and has not returned.
  bool TryAsk(const HandleId& handle);
  // Its reader waits no longer; the place stays taken until the query returns.
  void GiveUp(const HandleId& handle);
  // Frees the place of a query that returned, or was never put to a thread.
  void Returned(const HandleId& handle, bool given_up);
  std::size_t Count() const;  // places taken

 private:
  const std::size_t limit_;
  mutable std::mutex mutex_;
  std::size_t taken_ = 0;
  std::multiset<HandleId> given_up_;  // once for each query given up on
};

class HandleNameQueries {
 public:
  // What the query touches, it must own: a query given up on lives on in its thread.
  using Query = std::function<std::string()>;

  HandleNameQueries(std::chrono::milliseconds patience,
                    std::shared_ptr<UnansweredQueries> unanswered = UnansweredQueries::Everyone());
  HandleNameQueries(const HandleNameQueries&) = delete;
  HandleNameQueries& operator=(const HandleNameQueries&) = delete;
  // Lets the idle thread end, and waits for no thread.
  ~HandleNameQueries();

  // Nothing when the query has not answered in time, or was not asked at all.
  std::optional<std::string> AskName(const HandleId& handle, Query query);

 private:
  struct Errand;
  static void Serve(std::shared_ptr<Errand> errand, std::shared_ptr<UnansweredQueries> unanswered);

  const std::chrono::milliseconds patience_;
  const std::shared_ptr<UnansweredQueries> unanswered_;
  std::shared_ptr<Errand> errand_;  // with the thread that waits for the next query; none after one was given up on
};

}  // namespace zorv::providers
