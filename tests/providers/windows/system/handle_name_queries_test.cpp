/*
 * Checks that a handle-name query which never returns costs its caller no more than a timeout.
 * AskName runs the query on another thread and gives up after the limit, leaving that thread
 * behind and counted in an UnansweredQueries shared by several readers. While a query for a handle
 * is stuck, that handle is not asked again, and once the shared limit is reached no further query
 * starts. When the stuck queries return, both restrictions lift.
 */
#include "providers/windows/system/handle_name_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace zorv::providers {
namespace {

using namespace std::chrono_literals;

HandleId Handle(std::uint64_t value) { return {{8, 100}, value}; }

bool Eventually(const std::function<bool()>& condition) {
  // Waits up to about five seconds, then checks once more, so a slow machine gets its time and a
  // quick one loses little.
  for (int attempt = 0; attempt < 500 && !condition(); ++attempt) std::this_thread::sleep_for(10ms);
  return condition();
}

TEST(HandleNameQueries, GivesUpOnAQueryThatDoesNotAnswerAndAsksItAgainOnlyOnceItHas) {
  const auto unanswered = std::make_shared<UnansweredQueries>(2);
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  // Holds its own copy of the future, since the thread waiting on it outlives the AskName call and
  // the object that started it.
  const auto stuck = [released] {
    released.wait();
    return std::string("late");
  };
  std::atomic<int> asked = 0;
  const auto quick = [&asked](std::string name) {
    return [&asked, name] {
      ++asked;
      return name;
    };
  };

  {
    HandleNameQueries names(50ms, unanswered);
    EXPECT_EQ(names.AskName(Handle(4), stuck), std::nullopt);
    EXPECT_EQ(unanswered->Count(), 1u);
    EXPECT_EQ(names.AskName(Handle(8), quick("eight")), "eight") << "a new thread takes over";
    EXPECT_EQ(names.AskName(Handle(4), quick("four")), std::nullopt) << "it would wait behind the first";
    // An exception in the query becomes an empty name, an answer unlike the nullopt of a query
    // that was given up or not asked.
    EXPECT_EQ(names.AskName(Handle(12), []() -> std::string { throw std::bad_alloc(); }), "");
  }
  // The first object is gone while its query is still stuck, so its destructor must not wait for
  // it. The shared count stays at 1, and the next stuck query fills the limit of 2.
  HandleNameQueries names(50ms, unanswered);
  EXPECT_EQ(names.AskName(Handle(16), stuck), std::nullopt);
  EXPECT_EQ(names.AskName(Handle(20), quick("twenty")), std::nullopt) << "as many threads wait as may";
  // Only "eight" ran; the refused queries were never called.
  EXPECT_EQ(asked, 1);

  release.set_value();
  EXPECT_TRUE(Eventually([&] { return unanswered->Count() == 0; }));
  EXPECT_EQ(names.AskName(Handle(4), quick("four")), "four");
}

// Stand-ins for name queries that do not return until the test lets them go, one by one for each handle. The threads
// left waiting on them share it.
class StuckQueries : public std::enable_shared_from_this<StuckQueries> {
 public:
  HandleNameQueries::Query For(std::uint64_t handle) {
    // The query owns a share of this object, so a thread left waiting never touches a destroyed
    // mutex.
    return [self = shared_from_this(), handle] { return self->Wait(handle); };
  }

  void LetGo(std::uint64_t handle, int count = 1) {
    const std::scoped_lock lock(mutex_);
    let_go_[handle] += count;
    // Waiters for different handles share one condition variable, so waking just one could pick
    // the wrong handle.
    changed_.notify_all();
  }

  void LetAllGo() {
    const std::scoped_lock lock(mutex_);
    all_go_ = true;
    changed_.notify_all();
  }

  int MostWaiting() const {
    const std::scoped_lock lock(mutex_);
    return most_waiting_;
  }

 private:
  std::string Wait(std::uint64_t handle) {
    std::unique_lock lock(mutex_);
    most_waiting_ = std::max(most_waiting_, ++waiting_);
    changed_.wait(lock, [&] { return all_go_ || let_go_[handle] > 0; });
    // Uses up one release, so LetGo(1) frees one of two queries waiting on the same handle and not
    // both.
    if (!all_go_) --let_go_[handle];
    --waiting_;
    return "late";
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::uint64_t, int> let_go_;
  bool all_go_ = false;
  int waiting_ = 0;
  int most_waiting_ = 0;
};

// Such as the details pane and the inspector, reading one process at the same time.
TEST(HandleNameQueries, ReadersAtOnceKeepToTheLimitAndAskNoHandleWhileAnyQueryOfItIsStuck) {
  constexpr std::size_t kLimit = 4;
  const auto unanswered = std::make_shared<UnansweredQueries>(kLimit);
  const auto stuck = std::make_shared<StuckQueries>();
  std::promise<void> start;
  const std::shared_future<void> started = start.get_future().share();
  const auto read = [&] {
    // Holds both readers until the test starts them, so that they meet at the same handles.
    started.wait();
    HandleNameQueries names(200ms, unanswered);
    for (std::uint64_t handle = 1; handle <= 2 * kLimit; ++handle) {
      EXPECT_EQ(names.AskName(Handle(handle), stuck->For(handle)), std::nullopt);
    }
  };
  std::thread pane(read), inspector(read);
  start.set_value();
  pane.join();
  inspector.join();
  EXPECT_LE(stuck->MostWaiting(), static_cast<int>(kLimit));
  // Two readers stuck on handle 1 and again on handle 2 use up all four places, so the later
  // handles are refused without a query.
  EXPECT_EQ(unanswered->Count(), kLimit);

  // Both readers gave up on the first handle together; one of its queries returning leaves the other stuck.
  stuck->LetGo(1);
  ASSERT_TRUE(Eventually([&] { return unanswered->Count() == kLimit - 1; }));
  HandleNameQueries names(200ms, unanswered);
  // One query for handle 1 is still stuck, so the handle stays barred although the count has room,
  // as handle 9 shows.
  EXPECT_EQ(names.AskName(Handle(1), [] { return std::string("one"); }), std::nullopt);
  EXPECT_EQ(names.AskName(Handle(9), [] { return std::string("nine"); }), "nine") << "a place is free";

  stuck->LetAllGo();
  EXPECT_TRUE(Eventually([&] { return unanswered->Count() == 0; }));
  EXPECT_EQ(names.AskName(Handle(1), [] { return std::string("one"); }), "one");
}

}  // namespace
}  // namespace zorv::providers
