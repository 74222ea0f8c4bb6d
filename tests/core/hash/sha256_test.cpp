/*
 * Compares hex SHA-256 digests with fixed expected strings, for runs of one letter and for text
 * with bytes above 0x7F.
 */
#include "core/hash/sha256.h"

#include <gtest/gtest.h>

namespace zorv::core {
namespace {

TEST(Sha256, MatchesKnownDigestsAroundEveryPaddingBoundary) {
  // Padding adds one byte and an 8-byte length, so 55 bytes just fill a 64-byte block (55 + 1 + 8)
  // and 56 need a second; 119 fills two blocks the same way.
  const std::pair<std::size_t, std::string_view> kRunsOfA[] = {
      {0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {1000000, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [length, digest] : kRunsOfA) EXPECT_EQ(Sha256HexDigest(std::string(length, 'a')), digest) << length;
  EXPECT_EQ(Sha256HexDigest("xyz\xFF\x80"), "1b091282dbd72cd2ecb8469dcc117af35f2b225a2806ae86e21b5f60902b9f42");
}

}  // namespace
}  // namespace zorv::core
