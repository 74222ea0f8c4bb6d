/*
 * Checks a loop that hands a buffer to a query and enlarges it for as long as the query answers
 * with a needed size. An empty answer means success; a size above the maximum or too many attempts
 * means failure.
 */
#include "platform/grow_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorv::platform {
namespace {

using Buffer = std::vector<char>;

TEST(GrowAndRetry, GrowsUpToTheMaximumWithOrWithoutAHintAndKeepsTheBuffer) {
  // A hint of 0 still asks for more room but not how much, so the loop must pick the sizes itself
  // and stop exactly at 100.
  for (const std::size_t hint : {0, 100}) {
    Buffer buffer;
    int calls = 0;
    const auto query = [&](Buffer& given) {
      ++calls;
      return given.size() < 100 ? NeededSize(hint) : std::nullopt;
    };
    EXPECT_TRUE(GrowAndRetry(buffer, {.initial = 4, .maximum = 100}, query));
    EXPECT_EQ(buffer.size(), 100u);
    // The buffer still has its 100 bytes, so the second run succeeds at the first call and does
    // not shrink it to 4.
    calls = 0;
    EXPECT_TRUE(GrowAndRetry(buffer, {.initial = 4, .maximum = 100}, query));
    EXPECT_EQ(calls, 1);
  }
}

TEST(GrowAndRetry, AnAbsurdSizeAllocatesNothing) {
  Buffer buffer;
  EXPECT_FALSE(GrowAndRetry(buffer, {.initial = 4, .maximum = 100}, [](Buffer&) { return NeededSize(SIZE_MAX); }));
  EXPECT_EQ(buffer.size(), 4u);
}

TEST(GrowAndRetry, GivesUpOnAnAnswerThatKeepsGrowing) {
  Buffer buffer;
  int calls = 0;
  EXPECT_FALSE(GrowAndRetry(buffer, {.initial = 4, .maximum = 1000, .attempts = 3}, [&](Buffer& given) {
    ++calls;
    // Asking for one byte more than was given can never be satisfied, so only the attempt limit
    // ends this.
    return NeededSize(given.size() + 1);
  }));
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace zorv::platform
