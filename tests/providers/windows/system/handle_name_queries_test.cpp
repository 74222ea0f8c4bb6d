#include "providers/windows/system/handle_name_queries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace zorv::providers {
namespace {

using namespace std::chrono_literals;

HandleId Handle(std::uint64_t value) { return {{8, 100}, value}; }

bool Eventually(const std::function<bool()>& condition) {
  for (int attempt = 0; attempt < 500 && !condition(); ++attempt) std::this_thread::sleep_for(10ms);
  return condition();
}

TEST(HandleNameQueries, GivesUpOnAQueryThatDoesNotAnswerAndAsksItAgainOnlyOnceItHas) {
  const auto unanswered = std::make_shared<UnansweredQueries>(2);
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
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
    EXPECT_EQ(names.AskName(Handle(12), []() -> std::string { throw std::bad_alloc(); }), "");
  }
  HandleNameQueries names(50ms, unanswered);
  EXPECT_EQ(names.AskName(Handle(16), stuck), std::nullopt);
  EXPECT_EQ(names.AskName(Handle(20), quick("twenty")), std::nullopt) << "as many threads wait as may";
  EXPECT_EQ(asked, 1);

  release.set_value();
  EXPECT_TRUE(Eventually([&] { return unanswered->Count() == 0; }));
  EXPECT_EQ(names.AskName(Handle(4), quick("four")), "four");
}

}  // namespace
}  // namespace zorv::providers
